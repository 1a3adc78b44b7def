// The committed records: the game's cars, their challenges and the two regions' progression.
#include "SourceDir.h"
#include "engine/localization/Localization.h"
#include "game/core/RecordStore.h"
#include "game/core/RecordsCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace game {
namespace {

// Holds the committed data to fixed expectations: the records folder is loaded once for the suite
// into one shared store, and the tests then query it for cars, challenges and region parameters.
// The load result is kept beside the store and asserted in the first test alone, so after a failed
// load the other tests still run on whatever was read. The bounds describe the content itself, so
// a new car, scene or unlock may need a change here.
const std::filesystem::path kAssets = std::filesystem::path(CORSAVIA_SOURCE_DIR) / "assets";

class ContentTest : public ::testing::Test {
 protected:
  // GoogleTest calls this once before the suite's first test, so the records are parsed a single
  // time and the tests share the result.
  static void SetUpTestSuite() {
    store = new RecordStore();
    loaded = store->Load(kAssets / "records");
  }
  static void TearDownTestSuite() { delete store; }
  static RecordStore* store;
  static bool loaded;
};
RecordStore* ContentTest::store = nullptr;
bool ContentTest::loaded = false;

TEST_F(ContentTest, LoadsWithoutProblemsAndPassesTheRecordsCheck) {
  ASSERT_TRUE(loaded);
  std::ifstream file(kAssets / "Resources/localization.csv");
  std::stringstream text;
  text << file.rdbuf();
  engine::Localization localization;
  ASSERT_TRUE(localization.LoadTable(text.str(), "localization.csv"));
  RecordsCheckContext context;
  context.localization = &localization;
  // ADD_FAILURE does not stop the test, so one run lists each problem found; an empty result
  // passes.
  for (const RecordProblem& problem : CheckRecords(*store, context)) ADD_FAILURE() << problem.Text();
}

TEST_F(ContentTest, EveryCarTheGameNamesIsThere) {
  for (const char* ID : {"ALDA", "BREN", "CORO", "DAVI", "ESKO", "GOLA", "HUXE", "IVRA", "JOLT", "KELO", "LUMA", "MIRO", "OSKA"}) {
    const CarDefinition* car = store->FindCarByID(ID);
    // Fatal, since the lines below dereference the car; cars later in the list go unchecked once
    // one is missing.
    ASSERT_NE(car, nullptr) << ID;
    EXPECT_FALSE(car->carNameText.empty());
    EXPECT_FALSE(car->yearText.empty());
    EXPECT_EQ(car->carPaints.size(), 16u) << ID;
    EXPECT_GE(car->performance, -20.0f);
    EXPECT_LE(car->performance, 20.0f);
  }
}

TEST_F(ContentTest, EachCarHasSixOrSevenChallenges) {
  for (const CarDefinition* car : store->Cars()) {
    EXPECT_GE(car->challenges.size(), 6u) << car->ID;
    EXPECT_LE(car->challenges.size(), 7u) << car->ID;
  }
}

TEST_F(ContentTest, ChallengesCoverEveryTypeSceneAndTrackVariant) {
  // Sets drop duplicates, so the exact comparisons of scenes and variants fail both when a value
  // is no longer used and when an unexpected one appears.
  std::set<ChallengeType> types;
  std::set<std::string> scenes;
  std::set<std::string> variants;
  for (const ChallengeDefinition* challenge : store->Challenges()) {
    types.insert(challenge->type);
    scenes.insert(challenge->sceneName);
    variants.insert(challenge->trackVariantString());
  }
  EXPECT_EQ(types.size(), 5u);
  EXPECT_EQ(scenes, (std::set<std::string>{"Race_Circuit", "Coast_Road_new"}));
  EXPECT_EQ(variants, (std::set<std::string>{"A", "B", "C", "D", "C (rev)", "Test Drive"}));
}

TEST_F(ContentTest, TargetsAreSensible) {
  for (const ChallengeDefinition* challenge : store->Challenges()) {
    if (challenge->type == ChallengeType::TOP_SPEED) {
      // The slowest cars come through the speed traps at the ends of the long straights at 130-odd km/h.
      EXPECT_GE(challenge->targetScore, 120.0f) << challenge->name;
      EXPECT_LE(challenge->targetScore, 230.0f) << challenge->name;
    }
    // These have only a lower bound, and a strict one: 30.0 fails here, while 120.0 passes the
    // speed check above.
    if (challenge->type == ChallengeType::TIME_ATTACK || challenge->type == ChallengeType::DELIVERY) {
      EXPECT_GT(challenge->targetScore, 30.0f) << challenge->name;
    }
  }
}

TEST_F(ContentTest, BothRegionsGrantFifteenColoursAndTheBonusCar) {
  for (const char* name : {"GlobalGameParams_MY", "GlobalGameParams_ID"}) {
    const GlobalGameParams* params = store->FindParams(name);
    ASSERT_NE(params, nullptr) << name;
    int colours = 0;
    int bonus = 0;
    for (const Unlock& unlock : params->unlocks) {
      // Entries are counted, not distinct colours, so a repeated colour would count twice.
      colours += unlock.IsColor() ? 1 : 0;
      bonus += unlock.unlockID == Unlock::kBonusCar ? 1 : 0;
    }
    EXPECT_EQ(colours, 15) << name;
    EXPECT_EQ(bonus, 1) << name;
    EXPECT_EQ(params->unlocks.front().totalPointsToUnlock, 0) << "the toy's own colour is always available";
    EXPECT_EQ(params->bonusCarID, "OSKA");
    EXPECT_FALSE(params->defaultUnlockedCarIDs.empty());
  }
}

}  // namespace
}  // namespace game
