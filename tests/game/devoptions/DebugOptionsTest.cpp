// The developer options on the real garage and player data (GarageFixture): the cheats' stored
// effects, the car additions, the points and their unlocks, the reset of saved data, and the
// scenery switches.
#include "game/devoptions/DebugOptions.h"

#include "engine/core/Object.h"
#include "engine/storage/Files.h"
#include "engine/storage/Folders.h"
#include "engine/ui/DebugPanel.h"
#include "engine/vehicle/VehicleSettings.h"
#include "game/core/ChallengeDefinition.h"
#include "game/devoptions/DebugOptionsPanel.h"
#include "game/devoptions/TrunkDebug.h"
#include "tests/game/garage/GarageFixture.h"

#include <cmath>

namespace game {
namespace {

// Exercises the developer options against a loaded garage and its player data. The fixture adds
// six extra cars to those of GarageFixture and puts the options back to their defaults around each
// test, since DebugOptions::Current() is one shared object. Tests reach the options either
// directly or by name through the debug panel, then read the outcome from three places: the
// platform's settings (saved), the player data (in memory) and the option fields. The garage has
// to be loaded before a test uses manager() or data(), and values that the load should pick up are
// set before it.
class DebugOptionsTest : public GarageFixture {
 protected:
  DebugOptionsTest() {
    DebugOptions::Current().Reset();
    // The push order must match the ids array below, because the loop pairs the two by index.
    for (CarDefinition* car : {&bren, &ivra, &davi, &esko, &miro, &kelo}) extra.push_back(car);
    const char* ids[] = {"BREN", "IVRA", "DAVI", "ESKO", "MIRO", "KELO"};
    for (std::size_t i = 0; i < extra.size(); ++i) {
      CarDefinition* car = extra[i];
      car->ID = ids[i];
      car->garageTemplate = car->ID + "_Garage";
      car->carPaints = alda.carPaints;
      // The factory copies the pointer, not the loop variable, but the car it points to is a
      // member of this fixture. It may therefore run only while the fixture object is alive.
      engine::PrefabRegistry::Register(car->garageTemplate, [car] {
        engine::Object* model = engine::Object::Create(car->garageTemplate);
        model->AddComponent<CarCusto>()->carDefRef = car;
        return model;
      });
    }
  }
  // The options outlive the fixture, so a switch left on by one test would otherwise still be on
  // in the next.
  ~DebugOptionsTest() override { DebugOptions::Current().Reset(); }

  void LoadGarageWithEveryCar() {
    LoadGarage();
    RunFrames(1);
    // Appended behind the cars already in the list. AddAllCars walks the list in order, so the
    // order BREN, IVRA, DAVI, ESKO, MIRO, KELO decides which cars still find a slot.
    for (CarDefinition* car : extra) manager().validCarDef.push_back(car);
    // As the garage scene links them: the bonus car goes to the garage like a scanned one.
    data().links.validateCarScanned = [](const std::string& carID, int32_t anchorIndex) {
      // ValidateCarScanned() receives only the anchor index, so the car's ID has to be in
      // carScanned before the call.
      GameManager::instance->carScanned = carID;
      GameManager::instance->ValidateCarScanned(anchorIndex);
    };
  }

  // Keeps the order in which the cars were unlocked, so comparisons with it check the order as
  // well as the contents.
  std::vector<std::string> OwnedIDs() const {
    std::vector<std::string> ids;
    for (const CarPlayerValues& values : data().unlockedCars) ids.push_back(values.carID);
    return ids;
  }

  // A reference to the shared object, not a copy: what a panel click changes is visible here, and
  // what a test writes here is what TrunkDebug reads.
  DebugOptions& options = DebugOptions::Current();
  CarDefinition bren, ivra, davi, esko, miro, kelo;
  std::vector<CarDefinition*> extra;
};

TEST_F(DebugOptionsTest, EachPanelOptionStoresItsEffect) {
  LoadGarageWithEveryCar();
  StartDebugOptionsPanel();
  engine::DebugPanel& panel = engine::DebugPanel::Current();
  ASSERT_TRUE(panel.started());
  struct Case {
    const char* option;
    int steps;  // 0: a click on an operation
    const char* key;
    float stored;  // the stored value afterwards (for "Country": 0 "MY", 1 "ID")
  };
  // A known start makes the stored value predictable: two steps of 0.1 from 1.0 give 1.2.
  options.SetSteeringWheelMultiplier(1.0f);
  // The cases build on each other and must stay in this order: three steps of 100 bring the points
  // to 300, then one step back leaves 200.
  const Case cases[] = {
      {"SetIndonesian", 0, "Country", 1},
      {"SetMalaysian", 0, "Country", 0},
      {"Points", 3, "Points", 300},
      {"Points", -1, "Points", 200},
      {"SteeringWheelMultiplier", 2, "SteeringWheelSensi", 1.2f},
      {"MinSteerAngleForGasDim", -3, "MinSteerAngleForGasDim", 7},
      {"GasCoeffAtMaxSteerAngle", 1, "GasCoeffAtMaxSteerAngle", 0.55f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    if (c.steps == 0) {
      ASSERT_TRUE(panel.Invoke(c.option));
    } else {
      ASSERT_TRUE(panel.Step(c.option, c.steps));
    }
    // The key is wrapped in std::string because comparing two char pointers with == would compare
    // addresses, not text. Each kind of key is read differently: the country as a string, the
    // points as an int, the rest as floats.
    if (std::string(c.key) == "Country") {
      EXPECT_EQ(platform.settings().GetString("Country"), c.stored == 1 ? "ID" : "MY");
    } else if (std::string(c.key) == "Points") {
      EXPECT_EQ(data().GetInt(c.key), static_cast<int>(c.stored));
      // Points live twice, as a saved value and as the running total, and both have to follow the
      // panel.
      EXPECT_EQ(data().totalPoints, static_cast<int>(c.stored));
    } else {
      EXPECT_NEAR(data().GetFloat(c.key), c.stored, 1e-5f);
    }
  }
  // The loop checked the stored values; these are the matching fields of the player data, which
  // must change in the same step without a reload.
  EXPECT_NEAR(data().steeringWheelInputMult, 1.2f, 1e-5f);
  EXPECT_NEAR(data().minSteerAngleForGasDim, 7.0f, 1e-5f);
  EXPECT_NEAR(data().gasCoeffAtMaxSteerAngle, 0.55f, 1e-5f);

  // The on-screen button tuning lives in the vehicle package's settings.
  const float sensitivity = engine::VehicleSettings::Instance().uiButtonSensitivity;
  const float gravity = engine::VehicleSettings::Instance().uiButtonGravity;
  // Checked relative to the values read just before, since these settings belong to a shared
  // instance. Two steps down give -0.1 and four up give +0.2, so a step is 0.05 for both.
  ASSERT_TRUE(panel.Step("Sensitivity", -2));
  ASSERT_TRUE(panel.Step("Gravity", 4));
  EXPECT_NEAR(engine::VehicleSettings::Instance().uiButtonSensitivity, sensitivity - 0.1f, 1e-5f);
  EXPECT_NEAR(engine::VehicleSettings::Instance().uiButtonGravity, gravity + 0.2f, 1e-5f);

  // Streaming distances step by ten metres and are kept only in the options.
  ASSERT_TRUE(panel.Step("LoadingForwardDistance", 2));
  ASSERT_TRUE(panel.Step("UnloadingMargin", -1));
  // Counted from the defaults that the fixture restored: 200 + 2 * 10 = 220 and 100 - 10 = 90.
  EXPECT_FLOAT_EQ(options.LoadingForwardDistance, 220.0f);
  EXPECT_FLOAT_EQ(options.UnloadingMargin, 90.0f);
}

TEST_F(DebugOptionsTest, TheUtilitySwitchesFlipAndSayWhatTheyDid) {
  engine::LogCapture log;
  struct Case {
    const char* option;
    // A pointer to member, so that one loop can read a different switch of the same options object
    // in each case.
    bool DebugOptions::*value;
    std::vector<std::string> lines;  // logged by the first and the second click
  };
  const Case cases[] = {
      {"SetPlayerAsAI", &DebugOptions::playerIsAi,
       {"Player car is now AI controlled", "Player car is no longer AI controlled"}},
      {"UnlockAllChallenges", &DebugOptions::allChallengesUnlocked, {"Toggling challenges", "True", "Toggling challenges", "False"}},
      {"CreateGhost", &DebugOptions::alwaysCreateGhost, {}},
  };
  StartDebugOptionsPanel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    // The capture spans all cases; clearing it leaves just the lines of this case's two clicks.
    log.Clear();
    ASSERT_TRUE(engine::DebugPanel::Current().Invoke(c.option));
    EXPECT_TRUE(options.*c.value);
    ASSERT_TRUE(engine::DebugPanel::Current().Invoke(c.option));
    EXPECT_FALSE(options.*c.value);
    // The whole log is compared, so an extra line fails too. The empty list for CreateGhost
    // demands that it logs nothing.
    EXPECT_EQ(log.Texts(), c.lines);
  }
}

TEST_F(DebugOptionsTest, AddAllCarsSkipsOwnedCarsAndStopsWhenTheGarageIsFull) {
  // Set before the load, because the player data takes its starting cars from these parameters.
  params.defaultUnlockedCarIDs = {"ALDA", "LUMA"};
  platform.settings().SetInt("Points", 1500);  // the bonus car's placeholder takes no slot
  LoadGarageWithEveryCar();
  options.AddAllCars();
  RunFrames(1);
  // Six slots: the two owned cars, then the list's next four that are not owned.
  EXPECT_EQ(OwnedIDs(), (std::vector<std::string>{"ALDA", "LUMA", "CORO", "BREN", "IVRA", "DAVI"}));
  // No scan may be left pending after the additions.
  EXPECT_TRUE(manager().carScanned.empty());
  // With all six slots taken the request has to be dropped entirely: no seventh car, and no ID
  // left waiting in carScanned.
  options.AddCar("KELO");
  EXPECT_EQ(data().unlockedCars.size(), 6u);
  EXPECT_TRUE(manager().carScanned.empty());
}

TEST_F(DebugOptionsTest, EachCarAdditionAddsItsOwnCar) {
  platform.settings().SetInt("Points", 1500);
  LoadGarageWithEveryCar();
  StartDebugOptionsPanel();
  for (const char* operation : {"AddBREN", "AddMiro"}) ASSERT_TRUE(engine::DebugPanel::Current().Invoke(operation));
  // ALDA and CORO are owned from the start; the two additions follow in click order, and none of
  // the other extra cars slips in.
  EXPECT_EQ(OwnedIDs(), (std::vector<std::string>{"ALDA", "CORO", "BREN", "MIRO"}));
  EXPECT_EQ(data().GetString("MIRO"), "OWNED");
}

TEST_F(DebugOptionsTest, SettingPointsUnlocksColoursOnceAndGrantsTheBonusCarForGood) {
  LoadGarageWithEveryCar();
  struct Case {
    int points;
    std::size_t colours;
    bool notice;     // colorJustUnlocked after the change
    bool bonusOwned;
  };
  // One garage goes through all four rows, so each row starts from the state the previous one
  // left.
  const Case cases[] = {
      {1000, 2, true, false},  // both colours at once, one notice
      {1000, 2, false, false},  // the same value again: nothing new
      {1500, 2, false, true},   // the bonus car's threshold
      {0, 1, false, true},      // lower again: colours lock, the bonus car stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    // Cleared by hand before each change; otherwise the notice raised by the first row would still
    // be set in the second, which expects none.
    data().colorJustUnlocked = false;
    options.SetPoints(c.points);
    EXPECT_EQ(data().unlockedColors.size(), c.colours);
    EXPECT_EQ(data().colorJustUnlocked, c.notice);
    const auto ids = OwnedIDs();
    // Counting instead of searching also catches a second grant: OSKA must appear exactly once at
    // 1500 points and still once after the drop to 0.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "OSKA"), c.bonusOwned ? 1 : 0);
    EXPECT_EQ(data().GetInt("Points"), c.points);
  }
}

TEST_F(DebugOptionsTest, GetAllTrophiesCountsEveryChallengeInMemoryOnly) {
  ChallengeDefinition won, scored, untouched;
  won.name = "ALDA_Won";
  won.targetScore = 50;
  scored.name = "ALDA_Scored";
  scored.targetScore = 60;
  untouched.name = "CORO_Untouched";
  untouched.targetScore = 70;
  alda.challenges = {&won, &scored};
  coro.challenges = {&untouched};
  // Only this challenge has a score in the saved settings, written before the load. The next one
  // gets a score in memory alone, and the third gets none.
  platform.settings().SetString("ALDA_Won", "40");
  LoadGarageWithEveryCar();
  data().challengeScores["ALDA_Scored"] = 55;
  // A wrong starting count on purpose: the result must be 3, the two challenges of ALDA plus the
  // one of CORO, and not 9 + 3 = 12.
  data().completedChallenges = 9;
  const auto completions = [&] {
    return std::count(data().challengeCompletion.begin(), data().challengeCompletion.end(), "ALDA_Won");
  };
  // Taken after the load, which may already have listed the challenge, so the check below looks
  // only at the growth.
  const auto before = completions();
  options.GetAllTrophies();
  EXPECT_EQ(data().completedChallenges, 3);
  EXPECT_FLOAT_EQ(data().challengeScores["ALDA_Scored"], 55);  // a best score is kept
  // A challenge without any score receives its target score.
  EXPECT_FLOAT_EQ(data().challengeScores["CORO_Untouched"], 70);
  EXPECT_EQ(completions(), before + 1);  // appended for a challenge with a stored score
  // Its score of 55 exists only in memory, with nothing in the settings, so it is not added to the
  // completion list.
  EXPECT_EQ(std::count(data().challengeCompletion.begin(), data().challengeCompletion.end(), "ALDA_Scored"), 0);
  EXPECT_FALSE(platform.settings().HasKey("CORO_Untouched"));
}

TEST_F(DebugOptionsTest, ClearStoredSettingsWipesSavedDataAndTheGhostsFolder) {
  LoadGarageWithEveryCar();
  struct Case {
    bool ghostsFolder;
    const char* line;
  };
  // The order matters: the first round deletes the folder, so the second finds none and takes the
  // other branch.
  for (const Case& c : {Case{true, "Deleting ghosts"}, Case{false, "Ghosts folder not found."}}) {
    SCOPED_TRACE(c.line);
    const std::filesystem::path ghosts = engine::Folders::PersistentDataPath() / "GhostTimers";
    if (c.ghostsFolder) {
      ASSERT_TRUE(engine::Files::CreateDirectory(ghosts));
      ASSERT_TRUE(engine::Files::WriteAllText(ghosts / "ALDA_Race.txt", "1 2 3 4 5 6 7\n"));
    }
    // One saved key and one list in memory are filled again in each round, since clearing has to
    // empty both, with or without a ghosts folder.
    platform.settings().SetString("ALDA", "OWNED");
    data().challengeCompletion = {"ALDA_Won"};
    engine::LogCapture log;
    options.ClearStoredSettings();
    EXPECT_TRUE(log.Contains(c.line));
    EXPECT_FALSE(platform.settings().HasKey("ALDA"));
    EXPECT_TRUE(data().challengeCompletion.empty());
    EXPECT_FALSE(engine::Files::DirectoryExists(ghosts));
  }
}

TEST_F(DebugOptionsTest, TheScenerySwitchesHideTheirGroupInTheNextFrame) {
  LoadGarage();
  struct Group {
    const char* tag;
    bool DebugOptions::*value;
  };
  // The order is used below: index 2 is Rocks, the group hidden at the start.
  const Group groups[] = {{"Road", &DebugOptions::roadsActive},
                          {"Extra", &DebugOptions::extrasActive},
                          {"Rocks", &DebugOptions::rocksActive},
                          {"Vegetation", &DebugOptions::vegetationActive},
                          {"RoadSide", &DebugOptions::sidesActive}};
  std::vector<engine::Object*> objects;
  for (const Group& g : groups) {
    engine::Object* object = engine::Object::Create(std::string(g.tag) + "Piece");
    object->SetTag(g.tag);
    objects.push_back(object);
  }
  options.rocksActive = false;  // applied when the component starts
  engine::Object::Create("Trunk")->AddComponent<TrunkDebug>();
  RunFrames(1);
  for (std::size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(objects[i]->activeSelf(), i != 2) << groups[i].tag;
  // No frame runs here. The rocks come back in the first frame of the loop, the same one that
  // hides the road, so that round already expects everything but index 0 to be active.
  options.rocksActive = true;
  for (std::size_t i = 0; i < std::size(groups); ++i) {
    SCOPED_TRACE(groups[i].tag);
    options.*groups[i].value = false;
    RunFrames(1);
    for (std::size_t j = 0; j < objects.size(); ++j) EXPECT_EQ(objects[j]->activeSelf(), j != i);
    // Switched on again before the next round, so that at most one group is hidden at a time.
    options.*groups[i].value = true;
    RunFrames(1);
    EXPECT_TRUE(objects[i]->activeSelf());
  }
}

TEST_F(DebugOptionsTest, OnlyTheNotificationRaisesPropertyChanged) {
  std::vector<std::string> heard;
  // The listener refers to the local vector but is stored in the shared options, so it has to be
  // removed before this test returns.
  const auto id = options.propertyChanged.Add([&](const std::string& name) { heard.push_back(name); });
  options.SetSkyBoxActive(false);
  options.SetShadows(ShadowQuality::All);
  options.SetPoints(100);
  EXPECT_TRUE(heard.empty());
  options.OnPropertyChanged("shadows");
  EXPECT_EQ(heard, std::vector<std::string>{"shadows"});
  options.propertyChanged.Remove(id);
  engine::QualitySettings::shadows() = ShadowQuality::All;
}

}  // namespace
}  // namespace game
