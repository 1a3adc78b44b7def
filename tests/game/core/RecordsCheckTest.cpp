/*
 * Tests CheckRecords, which looks for records that load properly but do not fit together as a
 * game. The fixture holds a valid game as JSON values in memory; a test changes some of them or
 * the context, then calls Check, which writes the files, loads them and returns the problems as
 * "file: message" texts. Changes made after Check have no effect, and Check can run once per test
 * because its RecordStore accepts a single Load. The parameterised cases look for one exact text
 * among the problems, while the tests after them compare the full list.
 */
#include "game/core/RecordsCheck.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace game {
namespace {

using nlohmann::json;

// Template names and the history key are built from the ID, so AAA gets AAA_Garage and
// CarHistory.AAA. A new car therefore needs its own CarHistory row in the localisation table to
// pass without problems. The list of paints is wrapped in json::array so that nlohmann's brace
// rules cannot read it as an object.
json Car(const std::string& ID, std::vector<std::string> challenges) {
  return {{"ID", ID}, {"carGroup", json::array()}, {"garageTemplate", ID + "_Garage"}, {"driveTemplate", ID + "_Drive"},
          {"ghostTemplate", ID + "_Ghost"}, {"carNameText", "Name"}, {"yearText", "1970"},
          {"carPaints", json::array({{{"unlockID", "Paint00"}, {"garagePaintMat", "G"}, {"racePaintMat", "R"}, {"uiColor", {1, 1, 1, 1}}}})},
          {"performance", 0}, {"carInfoText", "Info"}, {"carHistoryText", "CarHistory." + ID}, {"carStartSound", "S"},
          {"carImage", "I"}, {"tachometer", ID + "_Tachometer"}, {"challenges", challenges}};
}

// Fills in values that suit the type, so an untouched challenge passes. The three timed types get
// higherScoreIsBetter false, and the target of 90 lies above the 30 s a recorded time needs. Only
// RACE gets an opponent, at interface 0, and a target of 0. TOP_SPEED ends at interface 3 because
// a speed trap needs an interface before it; for example it yields -1, 3, true and 90 for
// opponent, end, higherScoreIsBetter and target.
json Challenge(const std::string& car, const std::string& type) {
  bool time = type == "RACE" || type == "TIME_ATTACK" || type == "DELIVERY";
  return {{"trackName", "TrackName.Circuit"}, {"challengeName", "ChallengeName.Duel"}, {"carDefRef", car},
          {"sceneName", "Race_Circuit"}, {"trackManager", "Circuit_ManagerA"}, {"playerSpawnInterface", 0},
          {"aiSpawnInterface", type == "RACE" ? 0 : -1}, {"endChallengeInterface", type == "TOP_SPEED" ? 3 : 0},
          {"directWay", true}, {"lapNumber", 1}, {"type", type}, {"hasTraffic", false}, {"higherScoreIsBetter", !time},
          {"targetScore", type == "RACE" ? 0 : 90}, {"pointsOnCompletion", 100}};
}

// Keeps two rules of the check: points do not fall from one entry to the next (0, then 500), and
// there is one Bonus_Car entry. The defaults and the bonus must be IDs of cars in the same game.
json Params(const std::vector<std::string>& defaults, const std::string& bonus) {
  return {{"unlocks", json::array({{{"totalPointsToUnlock", 0}, {"unlockID", "Paint00"}},
                                   {{"totalPointsToUnlock", 500}, {"unlockID", "Bonus_Car"}}})},
          {"defaultUnlockedCarIDs", defaults}, {"bonusCarID", bonus}};
}

// Column order matters to the empty-text test, which leaves out the third column to lose the id
// text. Keys used by the records above need a row here.
constexpr const char* kTable =
    "key,en,id,ms\n"
    "TrackName.Circuit,Circuit,Sirkuit,Litar\n"
    "ChallengeName.Duel,Duel,Duel,Duel\n"
    "CarHistory.AAA,a,a,a\n"
    "CarHistory.BBB,b,b,b\n";

// A small valid game: car AAA with a race and a time attack, car BBB (the bonus car) with a speed trap.
class RecordsCheckTest : public ::testing::Test {
 protected:
  // Each key is the file's path without .json, and its last part is the record name used in the
  // references. A failure here is reported with EXPECT_TRUE, as the ASSERT macros return from the
  // function and cannot be used in a constructor.
  RecordsCheckTest() {
    records["cars/AAA"] = Car("AAA", {"AAA_Race", "AAA_Time"});
    records["cars/BBB"] = Car("BBB", {"BBB_Speed"});
    records["challenges/AAA_Race"] = Challenge("AAA", "RACE");
    records["challenges/AAA_Time"] = Challenge("AAA", "TIME_ATTACK");
    records["challenges/BBB_Speed"] = Challenge("BBB", "TOP_SPEED");
    records["params/Params_MY"] = Params({"AAA"}, "BBB");
    EXPECT_TRUE(localization.LoadTable(kTable, "test.csv"));
    // The context keeps a pointer to the fixture's own table, so rows that a test loads later are
    // seen by the check too.
    context.localization = &localization;
  }

  // The records must load without a problem, so a fault placed in them has to be one that only
  // CheckRecords can see. The texts keep the order in which CheckRecords returns them, which the
  // full-list comparisons rely on.
  std::vector<std::string> Check() {
    for (const auto& [name, record] : records) {
      std::filesystem::path path = folder / (name + ".json");
      std::filesystem::create_directories(path.parent_path());
      std::ofstream(path) << record.dump();
    }
    EXPECT_TRUE(store.Load(folder.Path()));
    // Adds the text of each load problem to the test output, as the failed Load alone would not
    // say what was wrong.
    for (const RecordProblem& problem : store.Problems()) ADD_FAILURE() << "load: " << problem.Text();
    std::vector<std::string> texts;
    for (const RecordProblem& problem : CheckRecords(store, context)) {
      texts.push_back(problem.file.filename().string() + ": " + problem.message);
    }
    return texts;
  }

  testing_support::TemporaryFolder folder;
  std::map<std::string, json> records;
  engine::Localization localization;
  RecordsCheckContext context;
  RecordStore store;
};

// This is the baseline for the fault cases: since the untouched game gives no problems, whatever
// they find comes from their own change.
TEST_F(RecordsCheckTest, AValidGamePasses) { EXPECT_EQ(Check(), std::vector<std::string>{}); }

// One fault and the complete "file: message" text it must produce; what is printed only when the
// test fails.
struct BreakCase {
  const char* what;
  // Receives the fixture's map by reference. Indexing a name that is not there adds it, which some
  // cases use to create records, so a misspelt name adds an incomplete record instead of changing
  // the intended one.
  std::function<void(std::map<std::string, json>&)> breakIt;
  const char* problem;
};

class RecordsCheckFaultTest : public RecordsCheckTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(RecordsCheckFaultTest, IsReportedWithItsFile) {
  GetParam().breakIt(records);
  std::vector<std::string> problems = Check();
  // Searches for the expected text instead of comparing the whole list, because one fault may lead
  // to further problems in related records.
  EXPECT_NE(std::find(problems.begin(), problems.end(), GetParam().problem), problems.end())
      << GetParam().what << "\n" << ::testing::PrintToString(problems);
}

// Each case changes as little as it can to break one rule. Positions in messages count from zero:
// the params start with entries 0 and 1 at 0 and 500 points, so the pushed entry with 100 points
// is unlocks[2] and lies below its predecessor. Likewise 29.5 is just under the limit of 30 s. The
// messages are compared in full, so rewording one in the check means changing it here as well.
INSTANTIATE_TEST_SUITE_P(
    Faults, RecordsCheckFaultTest,
    ::testing::Values(
        BreakCase{"challenge claimed by another car",
                  [](auto& r) { r["challenges/AAA_Time"]["carDefRef"] = "BBB"; },
                  "AAA_Time.json: field carDefRef: car BBB does not list this challenge"},
        BreakCase{"car lists a challenge of another car", [](auto& r) { r["cars/BBB"]["challenges"].push_back("AAA_Race"); },
                  "BBB.json: field challenges: AAA_Race belongs to AAA"},
        BreakCase{"time that a lower score should beat", [](auto& r) { r["challenges/AAA_Time"]["higherScoreIsBetter"] = true; },
                  "AAA_Time.json: field higherScoreIsBetter: a time must be lower to be better"},
        BreakCase{"race whose slowest time would stay the best",
                  [](auto& r) { r["challenges/AAA_Race"]["higherScoreIsBetter"] = true; },
                  "AAA_Race.json: field higherScoreIsBetter: a time must be lower to be better"},
        BreakCase{"time target too short to record", [](auto& r) { r["challenges/AAA_Time"]["targetScore"] = 29.5; },
                  "AAA_Time.json: field targetScore: 29.5 s is under the 30 s that a time needs to be recorded"},
        BreakCase{"race without opponent", [](auto& r) { r["challenges/AAA_Race"]["aiSpawnInterface"] = -1; },
                  "AAA_Race.json: field aiSpawnInterface: a race needs an opponent"},
        BreakCase{"speed trap at the first interface", [](auto& r) { r["challenges/BBB_Speed"]["endChallengeInterface"] = 0; },
                  "BBB_Speed.json: field endChallengeInterface: a speed trap needs an interface before it"},
        BreakCase{"challenge that never ends", [](auto& r) { r["challenges/AAA_Time"]["endChallengeInterface"] = -1; },
                  "AAA_Time.json: field endChallengeInterface: the challenge would never end"},
        BreakCase{"unknown track variant", [](auto& r) { r["challenges/AAA_Race"]["trackManager"] = "Circuit_Main"; },
                  "AAA_Race.json: field trackManager: Circuit_Main names no track variant"},
        BreakCase{"coast scene with a circuit model", [](auto& r) { r["challenges/AAA_Race"]["sceneName"] = "Coast_Road_new"; },
                  "AAA_Race.json: field trackManager: Circuit_ManagerA is not a Coast track model for scene Coast_Road_new"},
        BreakCase{"not a race scene", [](auto& r) { r["challenges/AAA_Race"]["sceneName"] = "Garage_Scene"; },
                  "AAA_Race.json: field sceneName: Garage_Scene is not a race scene"},
        BreakCase{"key missing from the table", [](auto& r) { r["challenges/AAA_Race"]["challengeName"] = "ChallengeName.Gone"; },
                  "AAA_Race.json: field challengeName: localisation key ChallengeName.Gone is not in the table"},
        BreakCase{"ID that contains another ID",
                  [](auto& r) {
                    // AAAB begins with AAA, which is enough to break the rule. The car comes with
                    // a challenge of its own, so that its reference resolves and points back to
                    // it.
                    r["cars/AAAB"] = Car("AAAB", {"AAAB_Race"});
                    r["challenges/AAAB_Race"] = Challenge("AAAB", "RACE");
                  },
                  "AAAB.json: field ID: AAAB contains the ID AAA of AAA"},
        BreakCase{"challenge name that is a car's key",
                  [](auto& r) {
                    // A car's colour is stored under its ID plus _COLOR, so a challenge with this
                    // name would share a settings key with car AAA.
                    r["challenges/AAA_COLOR"] = Challenge("AAA", "RACE");
                    // The car must list the new challenge; otherwise the check would also report
                    // that AAA does not list it.
                    r["cars/AAA"]["challenges"].push_back("AAA_COLOR");
                  },
                  "AAA_COLOR.json: stored-settings key AAA_COLOR is also used by AAA"},
        BreakCase{"challenge named like a setting",
                  [](auto& r) {
                    r["challenges/Points"] = Challenge("AAA", "RACE");
                    r["cars/AAA"]["challenges"].push_back("Points");
                  },
                  "Points.json: stored-settings key Points is also used by the game's settings"},
        BreakCase{"unlocks out of order",
                  [](auto& r) { r["params/Params_MY"]["unlocks"].push_back({{"totalPointsToUnlock", 100}, {"unlockID", "Paint01"}}); },
                  "Params_MY.json: field unlocks[2]: 100 points is below the entry before it; it could never be reached"},
        BreakCase{"unknown default car", [](auto& r) { r["params/Params_MY"]["defaultUnlockedCarIDs"].push_back("ZZZ"); },
                  "Params_MY.json: field defaultUnlockedCarIDs: no car with ID ZZZ"},
        BreakCase{"unknown bonus car", [](auto& r) { r["params/Params_MY"]["bonusCarID"] = "NOVA"; },
                  "Params_MY.json: field bonusCarID: no car with ID NOVA"},
        BreakCase{"no bonus car unlock",
                  [](auto& r) { r["params/Params_MY"]["unlocks"][1]["unlockID"] = "Paint01"; },
                  "Params_MY.json: field unlocks: 0 Bonus_Car entries, one is needed"}));

TEST_F(RecordsCheckTest, KeyWithAnEmptyTextInOneLanguageIsReported) {
  // The row has four columns with the third one empty, so the key exists but lacks a text for id.
  // That is a different problem from a key that is not in the table.
  ASSERT_TRUE(localization.LoadTable(std::string(kTable) + "CarHistory.CCC,c,,c\n", "test.csv"));
  records["cars/CCC"] = Car("CCC", {"CCC_Race"});
  records["challenges/CCC_Race"] = Challenge("CCC", "RACE");
  std::vector<std::string> problems = Check();
  EXPECT_EQ(problems, std::vector<std::string>{"CCC.json: field carHistoryText: localisation key CarHistory.CCC has no id text"});
}

TEST_F(RecordsCheckTest, TracksAreCheckedByNameAndInterfaceCount) {
  records["challenges/AAA_Race"]["trackManager"] = "Circuit_ManagerD";
  records["challenges/BBB_Speed"]["endChallengeInterface"] = 12;
  // Setting the map switches the check on; with tracks left unset, the valid game passes without
  // it. Circuit_ManagerD is a proper variant name but is not in the map. Twelve interfaces are
  // numbered 0 to 11, so 12 is the first one outside.
  context.tracks = std::map<std::string, std::optional<int>>{{"Circuit_ManagerA", 12}};
  std::vector<std::string> problems = Check();
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "AAA_Race.json: field trackManager: no track model named Circuit_ManagerD",
                          "BBB_Speed.json: field endChallengeInterface: interface 12 is outside track Circuit_ManagerA (12 interfaces)"}));
}

TEST_F(RecordsCheckTest, GhostsAndTemplatesAreCheckedWhenKnown) {
  // An empty set means that the ghosts are known and there are none, unlike leaving the field
  // unset, which checks nothing. Of the three challenges only the time attack is reported, so the
  // race and the speed trap need no built-in ghost.
  context.ghosts = std::set<std::string>{};
  // BBB_Ghost is the one template left out, so exactly one template problem is expected. In the
  // result the car's problem comes before the challenge's.
  context.templates = std::set<std::string>{"AAA_Garage", "AAA_Drive", "AAA_Ghost", "AAA_Tachometer",
                                            "BBB_Garage", "BBB_Drive", "BBB_Tachometer"};
  std::vector<std::string> problems = Check();
  EXPECT_EQ(problems, (std::vector<std::string>{"BBB.json: field ghostTemplate: no template named BBB_Ghost",
                                                "AAA_Time.json: no built-in ghost named AAA_Time"}));
}

}  // namespace
}  // namespace game
