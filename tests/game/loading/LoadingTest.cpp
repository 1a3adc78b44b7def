/*
 * Drives the loading screen frame by frame with scripted input and checks when it invites the
 * player to start, what it shows and how it closes. The fixture registers small scenes;
 * OpenLoading brings up the screen and starts loading the race through it, and the tests then step
 * frames until the invitation appears. The screen waits for both the loads and a five-second
 * minimum, and a tap or key after that moves the race from LOAD to CHANGETRACK and removes the
 * loading scene. Timings are counted in frames at 60 a second, so 300 frames are five seconds.
 */
#include "game/loading/Loading.h"

#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/log/Log.h"
#include "engine/services/Platform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/core/PlayerData.h"
#include "game/race/FixedRaceGarage.h"
#include "game/race/RaceSequenceManager.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace game {
namespace {
using namespace engine;


// The loading scene with every widget, and a race scene that holds a race sequence and counts how
// often it left LOAD.
class LoadingTest : public ::testing::Test {
 protected:
  LoadingTest() {
    Log::SetConsole(false);
    MainThreadQueue::Clear();
    garage.car.ID = "ALDA";
    garage.challenge.name = "ALDA_Race";
    garage.challenge.sceneName = "Race_Circuit";
    garage.challenge.trackManager = "Circuit_ManagerB";
    garage.challenge.trackName = "TrackName.Circuit";
    garage.challenge.challengeName = "ChallengeName.FirstDuel";
    garage.challenge.carDefRef = &garage.car;
    // The input system owns the source; script is a plain pointer to it, valid for as long as the
    // engine lives.
    script = InputSystem::Install(*engine_)->SetSource(std::make_unique<ScriptedInputSource>());
    SceneManager::RegisterScene("Loading", 2, [this](Scene&) { BuildLoading(); });
    SceneManager::RegisterScene("Race_Circuit", 3, [this](Scene&) {
      Object* race = Object::Create("RaceSequence");
      // The sequence manager is added before the counter, because the counter's Start reaches it
      // through its static instance.
      race->AddComponent<RaceSequenceManager>();
      race->AddComponent<StateCounter>()->changetracks = &changetracks;
    });
    SceneManager::RegisterScene("Extra", 4, [](Scene&) { Object::Create("Extra"); });
    SceneManager::RegisterScene("Extra2", 5, [](Scene&) { Object::Create("Extra2"); });
    // A garage car, kept across loads as the garage's are.
    SceneManager::RegisterScene("Garage_Scene", 1, [this](Scene&) { garageCar = Object::Create("GarageCar"); });
    // The load runs the garage builder, which sets garageCar, so the car can be marked to survive
    // later loads on the next line.
    SceneManager::LoadScene("Garage_Scene");
    Object::DontDestroyOnLoad(garageCar.get());
  }

  ~LoadingTest() override {
    // The engine goes first, by hand. Left to the member order it would be destroyed after garage
    // and changetracks, which its scenes point to. The queue is cleared afterwards, so nothing
    // queued during the teardown remains for the next test.
    engine_.reset();
    MainThreadQueue::Clear();
  }

  // Counts the race's moves from LOAD to CHANGETRACK.
  class StateCounter : public Component {
   public:
    // Points at the fixture's counter, so the count can still be read after the race scene has
    // gone.
    int* changetracks = nullptr;
    void Start() override {
      RaceSequenceManager::instance->onChangetrackEvent.Add([this] { ++*changetracks; });
    }
  };

  void BuildLoading() {
    Object* screen = Object::Create("Loading");
    loading = screen->AddComponent<Loading>();
    // The screen's widgets are children of its own object, so they leave together with the loading
    // scene.
    auto text = [&](const char* name) {
      Object* o = Object::Create(name);
      o->transform()->SetParent(screen->transform());
      return o->AddComponent<Text>();
    };
    auto image = [&](const char* name) {
      Object* o = Object::Create(name);
      o->transform()->SetParent(screen->transform());
      return o->AddComponent<Image>();
    };
    loading->progressLabel = text("Progress");
    loading->bestScoreTitle = text("BestTitle");
    loading->bestScore = text("Best");
    loading->trackName = text("Track");
    loading->targetScore = text("Target");
    loading->BGSprite = image("Background");
    loading->minimap = image("Minimap");
    loading->challengeIcon = image("Icon");
    // A sprite set beforehand shows when the screen leaves the icon alone: a test drive has no
    // icon of its own and must still show "Keep".
    loading->challengeIcon->sprite = Sprite("Keep", {64, 64});
    loading->versusSprite = Sprite("Versus", {120, 80});
    loading->timeAttackSprite = Sprite("Clock", {90, 90});
    loading->speedTrapSprite = Sprite("Trap", {100, 50});
    // There are two backgrounds but five minimaps, so some track variants have a map and no
    // background of their own.
    loading->circuitSprites = {Sprite("CircuitA"), Sprite("CircuitB")};
    loading->circuitMinimaps = {Sprite("MapA"), Sprite("MapB"), Sprite("MapC"), Sprite("MapD"), Sprite("MapT")};
    Object* press = Object::Create("PressToStart");
    press->transform()->SetParent(screen->transform());
    loading->pressToStart = press;
    Object* hidden = Object::Create("HiddenInTestDrive");
    hidden->transform()->SetParent(screen->transform());
    loading->toHideInTestDrive = {hidden};
    // The screen switches these off. The car outlives scene loads and would otherwise stay active
    // behind the loading screen.
    loading->garageCars = {garageCar};
  }

  // The loading screen alone, then the race scene loaded through it (as the race launch does).
  void OpenLoading() {
    ASSERT_TRUE(SceneManager::LoadScene("Loading"));
    // Set after the load, since the component does not exist before it, and before the first
    // operation is registered, as it is the number of loads the progress is measured against.
    loading->expectedOperationsCount = 1;
    loading->LoadScene("Race_Circuit");
  }
  void RunFrames(int frames) { engine_->loop().RunFrames(frames); }
  // The Ref turns null when the loading scene is unloaded, so a screen that has closed counts as
  // not inviting and is not dereferenced.
  bool Invited() const { return loading && loading->pressToStart->activeSelf(); }
  // Returns how many frames were run until the invitation appeared, counting from 1, or -1 if it
  // did not come within the limit.
  int FramesUntilInvited(int limit) {
    for (int i = 1; i <= limit; ++i) {
      RunFrames(1);
      if (Invited()) return i;
    }
    return -1;
  }

  testing_support::TemporaryFolder folder;
  // Held by pointer so that the destructor can end the engine before the other members.
  std::unique_ptr<Engine> engine_ = std::make_unique<Engine>();
  FixedRaceGarage garage;
  ScriptedInputSource* script = nullptr;
  Ref<Loading> loading;
  Ref<Object> garageCar;
  int changetracks = 0;
};

TEST_F(LoadingTest, AQuickLoadStillKeepsTheScreenForFiveSeconds) {
  OpenLoading();
  // 60 frames a second: the race scene is in after 3 frames, the invitation waits for 5 s.
  const int frames = FramesUntilInvited(400);
  // 5 s * 60 frames = 300. The load finishes long before that, so the minimum time alone decides.
  EXPECT_EQ(frames, 300);
  EXPECT_FALSE(loading->progressLabel->gameObject()->activeSelf());
  EXPECT_FALSE(garageCar->activeSelf());
}

TEST_F(LoadingTest, ALongLoadShowsTheInvitationFiveFramesAfterItEnds) {
  ASSERT_TRUE(SceneManager::LoadScene("Loading"));
  loading->expectedOperationsCount = 1;
  // The load is started here and not through the screen, because the test needs the operation
  // itself to hold back its activation.
  AsyncOperationPtr slow = SceneManager::LoadSceneAsync("Race_Circuit", LoadSceneMode::Additive);
  slow->allowSceneActivation = false;
  loading->RegisterOperation(slow);
  // 480 frames are 8 s, well past the five-second minimum, so from here the pending load is all
  // that keeps the invitation away.
  RunFrames(8 * 60);
  EXPECT_FALSE(Invited());
  EXPECT_EQ(loading->progressLabel->text, "90 %");  // held at 0.9 while the scene waits
  slow->allowSceneActivation = true;
  RunFrames(1);  // the load completes at the end of this frame
  ASSERT_TRUE(slow->isDone());
  // The count starts after the frame in which the load completed, so the five frames are those
  // that follow it.
  EXPECT_EQ(FramesUntilInvited(20), 5);
}

TEST_F(LoadingTest, ThePercentageIsTheSmallerOfTimeAndLoadsAndNeverPassesAHundred) {
  ASSERT_TRUE(SceneManager::LoadScene("Loading"));
  // Three loads are registered against an expected count of 1. Without a cap the finished loads
  // would give 300 %.
  loading->expectedOperationsCount = 1;  // what the race launch sets
  loading->LoadScene("Race_Circuit");
  loading->LoadScene("Extra");  // a streamed road's further loads
  loading->RegisterOperation(SceneManager::LoadSceneAsync("Extra2", LoadSceneMode::Additive));
  int highest = 0;
  for (int frame = 0; frame < 420; ++frame) {
    RunFrames(1);
    const std::string label = loading->progressLabel->text;
    // The label is empty until it is first written and hidden once the invitation shows. std::stoi
    // throws on text without a number, so such frames are skipped.
    if (label.empty() || !loading->progressLabel->gameObject()->activeSelf()) continue;
    const int value = std::stoi(label);
    EXPECT_LE(value, 100) << "frame " << frame;
    highest = std::max(highest, value);
    // Frame 29 is the 30th one run: 0.5 s of 5 s is 10 %. The loads are already complete, so the
    // smaller value is the time.
    if (frame == 29) {
      EXPECT_EQ(label, "10 %");
    }  // half a second: all loaded, the time fraction leads
  }
  // The last frame with a label is the 299th: 299 / 300 is 99.67 %, which is rounded down to 99.
  EXPECT_EQ(highest, 99);  // the label goes away with the invitation at 5 s
}

TEST_F(LoadingTest, TouchingTwiceClosesTheScreenOnce) {
  OpenLoading();
  ASSERT_EQ(FramesUntilInvited(400), 300);
  engine::LogCapture log;
  const int frame = Time::frameCount();
  // The script takes absolute frame numbers, hence the offset from the current frame. The second
  // tap comes two frames after the first, when the screen is already closing or gone, and the six
  // frames run cover both.
  script->Tap(frame + 1, {100, 100});
  script->Tap(frame + 3, {120, 100});
  RunFrames(6);
  // A second CHANGETRACK would mean that the later tap had advanced the race again.
  EXPECT_EQ(changetracks, 1);
  EXPECT_EQ(RaceSequenceManager::instance->current(), RaceSequence::CHANGETRACK);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Race_Circuit");
  EXPECT_EQ(SceneManager::GetSceneByName("Loading"), nullptr);
  EXPECT_FALSE(log.Contains("Unloading refused"));
}

// On a desktop the invitation also takes Enter or Space; any other key, or a key before it, does nothing.
struct KeyCase {
  KeyCode key;
  // When set, the key is pressed at frame 10, long before the invitation at 300; otherwise one
  // frame after the invitation.
  bool beforeInvitation;
  bool starts;
};

class LoadingKeysTest : public LoadingTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(LoadingKeysTest, EnterOrSpaceStartsTheRaceOnceInvitedAndOtherKeysDoNot) {
  const KeyCase c = GetParam();
  OpenLoading();
  if (c.beforeInvitation) {
    script->KeyPress(10, c.key);
    // 60 frames are one second, enough to pass the key press at frame 10 and still far from the
    // invitation.
    RunFrames(60);
  } else {
    ASSERT_EQ(FramesUntilInvited(400), 300);
    script->KeyPress(Time::frameCount() + 1, c.key);
    RunFrames(4);
  }
  // A started race has closed the screen (it goes with its scene).
  EXPECT_EQ(!loading || loading->closing(), c.starts);
  // The counter belongs to the fixture, so it can be read whether or not the screen still exists.
  EXPECT_EQ(changetracks, c.starts ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, LoadingKeysTest,
                         ::testing::Values(KeyCase{KeyCode::Return, false, true}, KeyCase{KeyCode::Space, false, true},
                                           KeyCase{KeyCode::Escape, false, false}, KeyCase{KeyCode::A, false, false},
                                           KeyCase{KeyCode::Return, true, false}));

TEST_F(LoadingTest, ATouchBeforeTheInvitationIsIgnored) {
  OpenLoading();
  script->Tap(10, {100, 100});
  // One second in all, so the tap falls into the five-second minimum. The early tap must not be
  // remembered either: the screen is still open 50 frames after it.
  RunFrames(60);
  EXPECT_FALSE(loading->closing());
  EXPECT_EQ(changetracks, 0);
}

TEST_F(LoadingTest, ALoadAlreadyDoneIsNotCounted) {
  ASSERT_TRUE(SceneManager::LoadScene("Loading"));
  engine::LogCapture log;
  auto done = std::make_shared<AsyncOperation>();
  // Completed before it is registered. Such a load is logged and left out of both the list and the
  // completed count, so it cannot push the progress forward.
  done->Complete();
  loading->RegisterOperation(done);
  EXPECT_TRUE(log.Contains("Loading operation already done."));
  EXPECT_TRUE(loading->operations.empty());
  EXPECT_EQ(loading->completedOperations(), 0);
}

TEST_F(LoadingTest, TheScreenDescribesTheChallenge) {
  struct Case {
    ChallengeType type;
    std::string trackManager;
    float best;  // -1: none
    std::string bestText;
    std::string icon;
    std::string background;
    std::string minimap;
  };
  // Speeds are rounded to one decimal, 287.46 becoming 287.5, while times are cut to hundredths:
  // 83.456 s is 1:23.45, where rounding would give 1:23.46. With no best score the placeholder
  // follows the type, a time pattern or a speed one.
  const Case cases[] = {
      {ChallengeType::RACE, "Circuit_ManagerB", -1, "--:--.--", "Versus", "CircuitB", "MapB"},
      {ChallengeType::TOP_SPEED, "Circuit_ManagerA", -1, "--- KMH", "Trap", "CircuitA", "MapA"},
      {ChallengeType::TOP_SPEED, "Circuit_ManagerA", 287.46f, "287.5 KMH", "Trap", "CircuitA", "MapA"},
      // Variant 3 is past the two backgrounds: the last one is used.
      {ChallengeType::TIME_ATTACK, "Circuit_ManagerD", 83.456f, "1:23.45", "Clock", "CircuitB", "MapD"},
      {ChallengeType::TEST_DRIVE, "Circuit_TestDrive", -1, "--:--.--", "Keep", "CircuitB", "MapT"},
  };
  // The options are filled by a lambda called on the spot, so the remote settings file, an empty
  // JSON object, is written before the platform is built from it. Its folders are inside the
  // fixture's temporary folder, away from any real player data.
  engine::Platform platform([&] {
    engine::PlatformOptions options;
    options.dataFolder = folder / "data";
    options.cloudFolder = folder / "cloud";
    std::ofstream(folder / "remote.json") << "{}";
    options.remoteSettingsSource = (folder / "remote.json").string();
    return options;
  }());
  // Created after the platform and used again in every round, so it has to outlive the scene
  // change that OpenLoading makes.
  Object::Create("PlayerData")->AddComponent<PlayerData>();
  for (const Case& c : cases) {
    garage.challenge.type = c.type;
    garage.challenge.trackManager = c.trackManager;
    // The rounds share one challenge name, so without this the best score of one case would show
    // up in the next.
    PlayerData::instance->challengeScores.clear();
    if (c.best >= 0) PlayerData::instance->challengeScores[garage.challenge.name] = c.best;
    // The challenge and its best score are set before the screen opens, and one frame is then
    // enough for the widgets to be filled.
    OpenLoading();
    RunFrames(1);
    EXPECT_EQ(loading->bestScore->text, c.bestText) << c.trackManager;
    EXPECT_EQ(loading->challengeIcon->sprite.name, c.icon) << c.trackManager;
    EXPECT_EQ(loading->BGSprite->sprite.name, c.background) << c.trackManager;
    EXPECT_EQ(loading->minimap->sprite.name, c.minimap) << c.trackManager;
    const bool testDrive = c.type == ChallengeType::TEST_DRIVE;
    // The widget is hidden for a test drive and stays visible for the other types.
    EXPECT_EQ(loading->toHideInTestDrive[0]->activeSelf(), !testDrive);
  }
}

}  // namespace
}  // namespace game
