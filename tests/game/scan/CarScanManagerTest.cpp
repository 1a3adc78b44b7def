// The scan screen on the real garage and player data (GarageFixture): the gauge, recognitions from
// the targets' status changes, the closing, the support mail and the service codes. A scan screen is
// built in the garage scene; its closing loads the garage again, as the real screen does.
#include "game/scan/CarScanManager.h"

#include "engine/ar/ImageTargetBehaviour.h"
#include "engine/services/Digest.h"
#include "engine/services/MemoryAnalyticsSink.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/storage/Files.h"
#include "game/scan/CustomTrackableEventHandler.h"
#include "tests/game/garage/GarageFixture.h"

#include <filesystem>
#include <functional>
#include <utility>

namespace game {
namespace {

using engine::ar::TrackableStatus;
using S = TrackableStatus;

// Drives a hand-built CarScanManager inside the real garage and checks what comes of it in the
// player data, analytics events, log lines and counters. The fixture loads the garage first; a
// test then calls MakeScreen, which also fills the targets map, and feeds the screen time through
// UpdateGauge and recognitions through OnTrackerUpdate or ValidateCarFound. A full gauge or
// CloseScanMode requests the garage scene, and that load adds the scanned car to the player's
// cars. Steps that close the screen by hand run through InFrame, and after the load the tests read
// the garage's data and the counters, no longer the screen.
constexpr const char* kDeveloperCode = "ABCDEFGH1234";

// Runs a function once, inside the next frame, where a scene load waits for the frame's end as it
// does for the screen's buttons and its own Update.
class DuringFrame : public engine::Component {
 public:
  std::function<void()> work;
  void Update() override {
    // The exchange empties work before the call, so later updates find nothing to run; the local
    // copy keeps the function alive until it returns.
    if (auto w = std::exchange(work, nullptr)) w();
  }
};

class CarScanManagerTest : public GarageFixture {
 protected:
  // The work runs before this method returns, so lambdas may capture the test's locals by
  // reference. A load requested inside is finished by then too: the tests count it right after the
  // call.
  void InFrame(std::function<void()> work) {
    engine::Object* runner = engine::Object::Create("DuringFrame");
    runner->AddComponent<DuringFrame>()->work = std::move(work);
    RunFrames(1);
  }

  CarScanManagerTest() {
    platform.analytics().AddSink(events);
    platform.application().SetQuitHandler([this] { ++quits; });
    // The handler captures this fixture, so its id is kept and the destructor removes it;
    // otherwise a later scene load would call into a destroyed object.
    loadedSubscription = engine::SceneManager::sceneLoaded().Add([this](engine::Scene* scene, engine::LoadSceneMode) {
      if (scene && scene->name() == GameManager::kGarageSceneName) ++garageLoads;
    });
    LoadGarage();
    RunFrames(1);
    // The fixture's own garage load went through the same counter; from here on it counts only the
    // loads a test causes.
    garageLoads = 0;
  }
  ~CarScanManagerTest() override { engine::SceneManager::sceneLoaded().Remove(loadedSubscription); }

  // Builds the least a scan screen needs: a gauge of hidden segments, the texts and overlays, and
  // three toys with their handlers. Call it before using targets, since operator[] on a missing
  // name would yield a null pointer.
  CarScanManager* MakeScreen(int segments = 4) {
    engine::Object* screen = engine::Object::Create("CarScanScreen");
    auto* canvas = screen->AddComponent<engine::Canvas>();
    auto* m = screen->AddComponent<CarScanManager>();
    m->screenCanvas = canvas;
    // With the default four segments each one stands for 0.5 s of the 2 s.
    m->gaugeFillTime = 2.0f;
    m->scannedColor = engine::Color(0, 1, 0, 1);
    engine::Object* feedback = engine::Object::Create("Feedback");
    feedback->transform()->SetParent(screen->transform());
    engine::Object* gauge = engine::Object::Create("Gauge");
    gauge->transform()->SetParent(feedback->transform());
    for (int i = 0; i < segments; ++i) {
      engine::Object* segment = engine::Object::Create("Segment" + std::to_string(i));
      segment->transform()->SetParent(gauge->transform());
      // Segments start hidden, so those SegmentsShown counts later were shown by the gauge.
      segment->SetActive(false);
    }
    m->scanningFeedback = feedback;
    m->fullGaugeParent = gauge->transform();
    m->percentageText = feedback->AddComponent<engine::Text>();
    feedback->SetActive(false);
    m->preScanText = engine::Object::Create("PreScan");
    m->infoPopup = engine::Object::Create("InfoPopup");
    m->infoPopup->SetActive(false);
    m->photoModeCanvas = engine::Object::Create("PhotoMode");
    m->photoModeCanvas->SetActive(false);
    for (int i = 0; i < 2; ++i) m->colorsToChangeWhenScanned.emplace_back(screen->AddComponent<engine::Image>());
    m->settings.supportEmail = "help@corsavia.test";
    // The settings hold only the code's digest; the tests pass the plain text to CheckServiceCode.
    m->settings.developerCodeSha256 = engine::Sha256Hex(kDeveloperCode);
    // A counter stands in for the panel, so a test can tell a start from a mere change of the
    // stored mode.
    m->startDebugPanel = [this] { ++panelsStarted; };
    for (const char* car : {"GOLA", "LUMA", "ALDA"}) {
      engine::Object* toy = engine::Object::Create(car);
      // The object carries the car ID and the target the same ID with a suffix; log lines and
      // events are checked for both forms, such as GOLA and GOLA_Package.
      toy->AddComponent<engine::ar::ImageTargetBehaviour>()->targetName = std::string(car) + "_Package";
      toy->AddComponent<CustomTrackableEventHandler>();
      targets[car] = toy->GetComponent<engine::ar::ImageTargetBehaviour>();
    }
    RunFrames(1);  // Start
    return m;
  }

  int SegmentsShown(const CarScanManager& m) const {
    int shown = 0;
    // Each segment's own flag adds 0 or 1 to the sum.
    for (int i = 0; i < m.fullGaugeParent->childCount(); ++i) shown += m.fullGaugeParent->GetChild(i)->gameObject()->activeSelf();
    return shown;
  }
  // The sink keeps events for the whole test, so a check on a single step has to compare the count
  // before and after it.
  int EventCount(const std::string& name) const {
    int count = 0;
    for (const auto& e : events->Events()) count += e.name == name;
    return count;
  }
  // Reads the stored player data, so a recognised car counts only once the garage has taken it
  // over.
  bool Owns(const std::string& carID) const {
    for (const CarPlayerValues& car : data().unlockedCars)
      if (car.carID == carID) return true;
    return false;
  }

  std::shared_ptr<engine::MemoryAnalyticsSink> events = std::make_shared<engine::MemoryAnalyticsSink>();
  std::map<std::string, engine::ar::ImageTargetBehaviour*> targets;
  int quits = 0;
  int panelsStarted = 0;
  int garageLoads = 0;
  engine::CallbackId loadedSubscription = 0;
};

TEST_F(CarScanManagerTest, TheGaugeFillsSegmentBySegmentAndClosesTheScreenWhenFull) {
  CarScanManager* m = MakeScreen(4);
  m->SetEnabled(false);  // only the table's times pass, not the frames'
  // Before a recognition the time runs but nothing fills or closes.
  m->UpdateGauge(3.0f);
  EXPECT_FALSE(m->closing());
  EXPECT_EQ(m->percentageText->text, "");
  // The recognition restarts the time: the 3 s already run would fill the gauge at once, yet the
  // first row expects 12% at 0.25 s.
  m->ValidateCarFound("GOLA");
  struct Case {
    float at;  // seconds since the recognition
    int segments;
    const char* text;
    bool closing;
  };
  const Case cases[] = {{0.25f, 0, "12%", false}, {0.5f, 1, "25%", false},  {0.99f, 1, "49%", false},
                        {1.0f, 2, "50%", false},  {1.5f, 3, "75%", false},  {1.75f, 3, "87%", false},
                        {2.0f, 4, "100%", true}};
  // The last row closes the screen, so the whole table runs inside one frame and the screen is
  // still there for that row's checks.
  InFrame([&] {
    float now = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.at);
      // UpdateGauge takes the time passed since the last call, so the table's absolute times are
      // turned into differences, such as 0.99 - 0.5 = 0.49 s.
      m->UpdateGauge(c.at - now);
      now = c.at;
      EXPECT_EQ(SegmentsShown(*m), c.segments);
      EXPECT_EQ(m->percentageText->text, c.text);
      EXPECT_EQ(m->closing(), c.closing);
    }
  });
  EXPECT_EQ(garageLoads, 1);
  EXPECT_TRUE(Owns("GOLA"));
}

TEST_F(CarScanManagerTest, ALaterToyReplacesTheCarAndRestartsTheGaugeAndOnlyItIsValidated) {
  CarScanManager* m = MakeScreen();
  targets["GOLA"]->OnTrackerUpdate(S::DETECTED);
  EXPECT_FALSE(m->preScanText->activeSelf());
  EXPECT_TRUE(m->scanningFeedback->activeSelf());
  EXPECT_EQ(m->colorsToChangeWhenScanned[0]->color, engine::Color(0, 1, 0, 1));
  m->UpdateGauge(1.5f);
  targets["LUMA"]->OnTrackerUpdate(S::DETECTED);
  EXPECT_FLOAT_EQ(m->timeInScreen(), 0.0f);
  EXPECT_EQ(manager().carScanned, "LUMA");
  // Without the restart by LUMA the gauge would stand at 1.5 + 1.75 = 3.25 s and be full; with it,
  // 1.75 s is still short of 2 s.
  m->UpdateGauge(1.75f);
  EXPECT_FALSE(m->closing());
  RunSeconds(0.5f);  // the gauge fills in these frames and the garage loads
  EXPECT_EQ(garageLoads, 1);
  EXPECT_TRUE(Owns("LUMA"));
  EXPECT_FALSE(Owns("GOLA"));
  // The garage clears the name once it has validated the car, so a later load does not take it up
  // again.
  EXPECT_TRUE(manager().carScanned.empty());
}

TEST_F(CarScanManagerTest, EachStatusChangeIsLoggedAndAPoseRecognisesTheCarAgain) {
  CarScanManager* m = MakeScreen();
  struct Case {
    S to;
    bool found;  // "Trackable ... found", the analytics event and a gauge restart
    bool lost;   // "Trackable ... lost"
  };
  // Each row starts from the status the row before left. Any move to DETECTED, TRACKED or
  // EXTENDED_TRACKED counts as found, even from one pose to another. Of the moves to NO_POSE only
  // the one from TRACKED logs a loss; those from LIMITED and EXTENDED_TRACKED do not.
  const Case cases[] = {{S::DETECTED, true, false},  {S::TRACKED, true, false},  {S::EXTENDED_TRACKED, true, false},
                        {S::TRACKED, true, false},   {S::NO_POSE, false, true},  {S::LIMITED, false, false},
                        {S::NO_POSE, false, false},  {S::EXTENDED_TRACKED, true, false}, {S::NO_POSE, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(engine::ar::ToString(c.to)));
    // Puts the time above zero first, so a zero after the change proves a restart. The longest run
    // without one adds up to 1 s, so the gauge never fills here.
    m->UpdateGauge(0.25f);
    // A new capture for each row keeps the messages of earlier rows out of its checks.
    engine::LogCapture log;
    const int scannedBefore = EventCount("CarScanned");
    targets["GOLA"]->OnTrackerUpdate(c.to);
    EXPECT_EQ(log.Contains("Trackable GOLA_Package found"), c.found);
    EXPECT_EQ(log.Contains("Trackable GOLA_Package lost"), c.lost);
    EXPECT_TRUE(log.Contains("GOLA : " + std::string(engine::ar::ToString(c.to))));
    EXPECT_EQ(EventCount("CarScanned"), scannedBefore + (c.found ? 1 : 0));
    EXPECT_EQ(m->timeInScreen() == 0.0f, c.found);
  }
  const auto all = events->Events();
  const auto scanned = std::find_if(all.begin(), all.end(), [](const auto& e) { return e.name == "CarScanned"; });
  ASSERT_NE(scanned, all.end());
  EXPECT_EQ(std::get<std::string>(scanned->data.at("carID")), "GOLA");
  EXPECT_EQ(std::get<std::string>(scanned->data.at("trackableID")), "GOLA_Package");
}

TEST_F(CarScanManagerTest, ATargetLostHalfWayStillCompletesTheGauge) {
  CarScanManager* m = MakeScreen();
  targets["GOLA"]->OnTrackerUpdate(S::DETECTED);
  // The loss is logged only when it comes from TRACKED, so the target has to get there first.
  targets["GOLA"]->OnTrackerUpdate(S::TRACKED);
  m->UpdateGauge(1.0f);
  engine::LogCapture log;
  targets["GOLA"]->OnTrackerUpdate(S::NO_POSE);
  EXPECT_TRUE(log.Contains("Trackable GOLA_Package lost"));
  InFrame([&] {
    // The loss neither stops nor resets the time: 1 s before it and 1 s after it make the full 2
    // s.
    m->UpdateGauge(1.0f);
    EXPECT_TRUE(m->closing());
  });
  EXPECT_TRUE(Owns("GOLA"));
}

TEST_F(CarScanManagerTest, AnOwnedToyIsSaidSoAndTheGarageSelectsItWithItsFirstPaint) {
  CarScanManager* m = MakeScreen();
  // A paint other than the first, so that the 0 read after the load shows the garage has set it
  // back.
  data().SetInt("ALDA_COLOR", 2);
  engine::LogCapture log;
  targets["ALDA"]->OnTrackerUpdate(S::DETECTED);
  EXPECT_TRUE(log.Contains("ALDA already scanned"));
  InFrame([&] { m->UpdateGauge(2.0f); });
  RunFrames(1);
  EXPECT_EQ(garageLoads, 1);
  EXPECT_EQ(data().GetInt("ALDA_COLOR"), 0);
  ASSERT_NE(manager().SelectedCar(), nullptr);
  EXPECT_EQ(manager().SelectedCar()->carDefRef->ID, "ALDA");
}

TEST_F(CarScanManagerTest, ClosingTwiceInOneFrameLoadsTheGarageOnce) {
  CarScanManager* m = MakeScreen();
  m->ValidateCarFound("GOLA");
  InFrame([&] {
    m->UpdateGauge(2.0f);  // full: closes
    m->CloseScanMode();    // the close control in the same frame
  });
  // Gives a second load, had one been requested, the time to show up in the count.
  RunFrames(2);
  EXPECT_EQ(garageLoads, 1);
  EXPECT_TRUE(Owns("GOLA"));
}

TEST_F(CarScanManagerTest, ClosingWithoutARecognitionLeavesTheScannedCarAsItWas) {
  CarScanManager* m = MakeScreen();
  manager().carScanned = "LUMA";  // left by an earlier visit; the garage validates it when it loads
  InFrame([&] {
    m->CloseScanMode();
    // Checked before the frame ends, because the garage's load then takes the name and clears it.
    EXPECT_EQ(manager().carScanned, "LUMA");
  });
  EXPECT_EQ(garageLoads, 1);
  EXPECT_TRUE(Owns("LUMA"));
}

TEST_F(CarScanManagerTest, ServiceCodesToggleDeveloperModeOrSetTheCountryAndQuitOtherwiseNothing) {
  CarScanManager* m = MakeScreen();
  struct Case {
    std::string code;
    int devMode;          // stored afterwards
    int panels;           // panels started so far
    const char* country;  // stored afterwards
    int quits;            // so far
  };
  // Codes match exactly, including case and trailing spaces. The developer code flips the stored
  // mode, and a panel starts only when it turns on, so the second entry leaves the count at 1 and
  // the last makes it 2. A country code stores the country and quits; the other inputs change
  // nothing.
  const Case cases[] = {
      {kDeveloperCode, 1, 1, "MY", 0},  {kDeveloperCode, 0, 1, "MY", 0}, {"SetID", 0, 1, "ID", 1},
      {"setmy", 0, 1, "ID", 1},         {"setid", 0, 1, "ID", 1},        {"SetMY", 0, 1, "MY", 2},
      {"abcdefgh1234", 0, 1, "MY", 2},  {"", 0, 1, "MY", 2},             {std::string(kDeveloperCode) + " ", 0, 1, "MY", 2},
      {kDeveloperCode, 1, 2, "MY", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    engine::LogCapture log;
    m->CheckServiceCode(c.code);
    EXPECT_EQ(platform.settings().GetInt("DevMode", 0), c.devMode);
    EXPECT_EQ(panelsStarted, c.panels);
    EXPECT_EQ(platform.settings().GetString("Country"), c.country);
    EXPECT_EQ(quits, c.quits);
    // The log says a code came, but does not write the developer code out.
    if (c.code == kDeveloperCode) {
      // Looks through all captured lines, so the code may not slip out in any message logged
      // during the call.
      for (const std::string& line : log.Texts()) EXPECT_EQ(line.find(kDeveloperCode), std::string::npos) << line;
    }
  }
  const auto all = events->Events();
  const auto change = std::find_if(all.begin(), all.end(), [](const auto& e) { return e.name == "ChangeCountry"; });
  ASSERT_NE(change, all.end());
  // The search finds the first change, made by SetID; SetMY makes the second one counted below.
  EXPECT_EQ(std::get<std::string>(change->data.at("countryID")), "ID");
  EXPECT_EQ(EventCount("ChangeCountry"), 2);
}

TEST_F(CarScanManagerTest, WithoutADeveloperCodeSettingNoCodeEntersDeveloperMode) {
  CarScanManager* m = MakeScreen();
  m->settings.developerCodeSha256.clear();
  // The twelve spaces match the developer code only in length.
  for (const std::string& code : {std::string(), std::string(kDeveloperCode), std::string(12, ' ')}) {
    m->CheckServiceCode(code);
    EXPECT_EQ(platform.settings().GetInt("DevMode", 0), 0) << code;
  }
  EXPECT_EQ(panelsStarted, 0);
}

TEST_F(CarScanManagerTest, TheSupportMailCarriesTheDeviceFactsToTheSupportAddress) {
  CarScanManager* m = MakeScreen();
  m->PressCantScan();
  EXPECT_EQ(EventCount("CantScanCar"), 1);
  EXPECT_TRUE(m->infoPopup->activeSelf());
  m->PhotoMode();
  EXPECT_FALSE(m->screenCanvas->enabled());
  EXPECT_TRUE(m->photoModeCanvas->activeSelf());
  // Opened before the picture is taken, so it also catches the completion logged a frame later.
  engine::LogCapture log;
  m->TakePicture();  // no fader in this scene: the picture is taken at once
  EXPECT_FALSE(m->photoModeCanvas->activeSelf());
  EXPECT_TRUE(m->screenCanvas->enabled());
  RunFrames(1);  // the composer's completion
  EXPECT_TRUE(log.Contains("Finished sending screenshot with result Saved"));
  EXPECT_EQ(EventCount("SupportRequestSent"), 1);
  std::string mail;
  // If no mail was written, the text stays empty and the checks below fail.
  for (const auto& entry : std::filesystem::directory_iterator(folder / "data" / "outbox"))
    if (entry.path().extension() == ".eml") mail = *engine::Files::ReadAllText(entry.path());
  for (const char* part : {"To: help@corsavia.test", "Subject: Corsavia - Can't Scan my Car"}) {
    EXPECT_NE(mail.find(part), std::string::npos) << part << "\n" << mail;
  }
}

TEST_F(CarScanManagerTest, WithoutAMailServiceThePhotoModeGivesTheScreenBack) {
  CarScanManager* m = MakeScreen();
  // The outbox cannot be made: a file stands where its folder would be.
  ASSERT_TRUE(engine::Files::WriteAllText(folder / "data" / "outbox", "not a folder"));
  // Hides the screen first, so the checks below show that the failed mail brings it back.
  m->PhotoMode();
  m->SendScreenshotByMail();
  RunFrames(1);
  EXPECT_TRUE(m->screenCanvas->enabled());
  EXPECT_FALSE(m->photoModeCanvas->activeSelf());
  EXPECT_EQ(EventCount("SupportRequestSent"), 0);
}

}  // namespace
}  // namespace game
