/*
 * Runs RecordStore::Load on real JSON files written into a temporary folder, then reads back the
 * records, the problem list and the log. Files sit under cars, challenges or params, and the file
 * stem becomes the record name through which records refer to each other. Load returns false when
 * it has found a problem, yet the good records stay available, so the tests check its result and
 * the contents separately. A store accepts one Load, so a test writes its files first.
 */
#include "game/core/RecordStore.h"

#include "engine/log/Log.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPaint =
    R"({"unlockID": "Paint00", "garagePaintMat": "G", "racePaintMat": "R", "uiColor": [1, 0.5, 0, 1]})";

// Group and challenges are pasted unchanged between the array brackets, so a caller passes quoted,
// comma-separated names such as R"("AAA_Time", "AAA_Gone")", and an empty string gives an empty
// array. ID goes inside quotes that are already there and is passed bare.
std::string Car(const std::string& ID, const std::string& group, const std::string& challenges) {
  return R"({"ID": ")" + ID + R"(", "carGroup": [)" + group +
         R"(], "garageTemplate": "G", "driveTemplate": "D", "ghostTemplate": "H", "carNameText": "Name",
            "yearText": "1970", "carPaints": [)" + kPaint +
         R"(], "performance": 4.5, "carInfoText": "Info", "carHistoryText": "CarHistory.X",
            "carStartSound": "S", "carImage": "I", "tachometer": "T", "challenges": [)" + challenges + "]}";
}

// Describes a two-lap time attack for the given car. The lap-count test replaces the literal texts
// "lapNumber": 2 and "directWay": false in this string, so a change of their spacing or values
// here must be repeated there.
std::string Challenge(const std::string& car, const std::string& extra = "") {
  return R"({"trackName": "TrackName.Circuit", "challengeName": "ChallengeName.X", "carDefRef": ")" + car +
         R"(", "sceneName": "Race_Circuit", "trackManager": "Circuit_ManagerCRev", "playerSpawnInterface": 3,
            "aiSpawnInterface": -1, "endChallengeInterface": 3, "directWay": false, "lapNumber": 2,
            "type": "TIME_ATTACK", "hasTraffic": false, "higherScoreIsBetter": false, "targetScore": 95.5,
            "pointsOnCompletion": 150)" + extra + "}";
}

constexpr const char* kParams =
    R"({"unlocks": [{"totalPointsToUnlock": 0, "unlockID": "Paint00"}, {"totalPointsToUnlock": 300, "unlockID": "Bonus_Car"}],
        "defaultUnlockedCarIDs": ["AAA"], "bonusCarID": "BBB"})";

class RecordStoreTest : public ::testing::Test {
 protected:
  // Creates the subfolder on demand and replaces a file of the same name, which lets a test
  // overwrite part of the valid set. The stream is a temporary, so the file is flushed and closed
  // when the statement ends, before Load can read it.
  void Write(const std::string& relative, const std::string& text) {
    fs::path path = folder / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  // The names have to agree across these files: AAA and BBB list each other, AAA lists AAA_Time,
  // and AAA_Time points back to AAA. With one of them missing, Load reports an unresolved
  // reference.
  void WriteValidSet() {
    Write("cars/AAA.json", Car("AAA", R"("BBB")", R"("AAA_Time")"));
    Write("cars/BBB.json", Car("BBB", R"("AAA")", ""));
    Write("challenges/AAA_Time.json", Challenge("AAA"));
    Write("params/Params_MY.json", kParams);
  }
  // Compares the file name without its folder and looks for the text anywhere in the message, so a
  // test can quote just the stable part of a problem.
  bool ProblemMentions(const std::string& file, const std::string& text) const {
    for (const RecordProblem& problem : store.Problems()) {
      if (problem.file.filename() == file && problem.message.find(text) != std::string::npos) return true;
    }
    return false;
  }

  testing_support::TemporaryFolder folder;
  RecordStore store;
  engine::LogCapture log;
};

TEST_F(RecordStoreTest, LoadsRecordsNamedByFileStemWithReferencesResolved) {
  WriteValidSet();
  // Load could fail without listing a problem, so the list is tested for emptiness before its
  // first entry is printed.
  ASSERT_TRUE(store.Load(folder.Path())) << (store.Problems().empty() ? "" : store.Problems()[0].Text());
  const CarDefinition* a = store.FindCar("AAA");
  const CarDefinition* b = store.FindCar("BBB");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Car groups may refer to each other: both directions resolve to the shared records.
  EXPECT_EQ(a->carGroup, std::vector<const CarDefinition*>{b});
  // Comparing pointers, not contents, proves that a reference leads to the record held by the
  // store and not to a copy.
  EXPECT_EQ(b->carGroup, std::vector<const CarDefinition*>{a});
  const ChallengeDefinition* challenge = store.FindChallenge("AAA_Time");
  ASSERT_NE(challenge, nullptr);
  EXPECT_EQ(a->challenges, std::vector<const ChallengeDefinition*>{challenge});
  EXPECT_EQ(challenge->carDefRef, a);
  EXPECT_EQ(challenge->name, "AAA_Time");
  EXPECT_EQ(challenge->type, ChallengeType::TIME_ATTACK);
  EXPECT_EQ(challenge->playerSpawnInterface, 3);
  EXPECT_FALSE(challenge->directWay);
  EXPECT_FLOAT_EQ(challenge->targetScore, 95.5f);
  EXPECT_EQ(challenge->pointsOnCompletion, 150);
  // The variant is derived from the trackManager name: Circuit_ManagerCRev gives the letter C and
  // the reversed mark.
  EXPECT_EQ(challenge->trackVariantString(), "C (rev)");
  EXPECT_EQ(a->carPaints.at(0).uiColor, engine::Color(1, 0.5f, 0, 1));
  EXPECT_FLOAT_EQ(a->performance, 4.5f);
  EXPECT_EQ(store.FindCarByID("BBB"), b);
  const GlobalGameParams* params = store.FindParams("Params_MY");
  ASSERT_NE(params, nullptr);
  EXPECT_EQ(params->unlocks.at(1).unlockID, "Bonus_Car");
  EXPECT_EQ(params->bonusCarID, "BBB");
  EXPECT_EQ(store.FileOf("AAA_Time"), folder / "challenges/AAA_Time.json");
}

TEST_F(RecordStoreTest, MalformedJsonIsReportedWithItsFileAndTheRestStillLoads) {
  WriteValidSet();
  Write("cars/CCC.json", R"({"ID": "CCC", )");
  // One bad file makes the whole Load return false, although AAA and the other good records are
  // kept.
  EXPECT_FALSE(store.Load(folder.Path()));
  EXPECT_TRUE(ProblemMentions("CCC.json", "malformed JSON"));
  EXPECT_EQ(store.FindCar("CCC"), nullptr);
  EXPECT_NE(store.FindCar("AAA"), nullptr);
  EXPECT_TRUE(log.Contains((folder / "cars/CCC.json").generic_string() + ": not a JSON object (malformed JSON); the record is skipped"));
}

TEST_F(RecordStoreTest, MissingReferencesAreReportedWithFileAndField) {
  // AAA_Time exists and AAA_Gone does not, so one list holds both a reference that resolves and
  // one that fails.
  Write("cars/AAA.json", Car("AAA", R"("ZZZ")", R"("AAA_Time", "AAA_Gone")"));
  Write("challenges/AAA_Time.json", Challenge("NOPE"));
  Write("params/Params_MY.json", kParams);
  EXPECT_FALSE(store.Load(folder.Path()));
  EXPECT_TRUE(ProblemMentions("AAA.json", "field carGroup: no car record named ZZZ"));
  EXPECT_TRUE(ProblemMentions("AAA.json", "field challenges: no challenge record named AAA_Gone"));
  EXPECT_TRUE(ProblemMentions("AAA_Time.json", "field carDefRef: no car record named NOPE"));
  // What resolved stays; what did not is left out rather than left dangling.
  EXPECT_EQ(store.FindCar("AAA")->challenges.size(), 1u);
  EXPECT_TRUE(store.FindCar("AAA")->carGroup.empty());
  // A single reference that fails becomes null, so code that follows carDefRef has to allow for
  // that after a failed Load.
  EXPECT_EQ(store.FindChallenge("AAA_Time")->carDefRef, nullptr);
}

TEST_F(RecordStoreTest, MissingMistypedAndUnknownFieldsKeepNewRecordValues) {
  WriteValidSet();
  // Each fault here hits a different field: challengeName has the wrong type, playerSpawnInterface
  // is a fraction, aiSpawnInterface is absent, type is not a known name and lapCount is unknown.
  // None of them drops the record; a refused value leaves the field as a new record has it, so 1.5
  // is not rounded but gives 0, and SPRINT gives RACE.
  Write("challenges/AAA_Odd.json", R"({"trackName": "TrackName.Circuit", "challengeName": 5, "carDefRef": "AAA",
      "sceneName": "Race_Circuit", "trackManager": "Circuit_ManagerA", "playerSpawnInterface": 1.5,
      "endChallengeInterface": 0, "directWay": true, "lapNumber": 1, "type": "SPRINT", "hasTraffic": false,
      "higherScoreIsBetter": true, "targetScore": 0, "pointsOnCompletion": 100, "lapCount": 3})");
  EXPECT_FALSE(store.Load(folder.Path()));
  const ChallengeDefinition* odd = store.FindChallenge("AAA_Odd");
  ASSERT_NE(odd, nullptr);
  EXPECT_TRUE(ProblemMentions("AAA_Odd.json", "field aiSpawnInterface: missing"));
  EXPECT_EQ(odd->aiSpawnInterface, -1);
  EXPECT_TRUE(ProblemMentions("AAA_Odd.json", "field challengeName: must be a string"));
  EXPECT_TRUE(ProblemMentions("AAA_Odd.json", "field playerSpawnInterface: must be a whole number"));
  EXPECT_EQ(odd->playerSpawnInterface, 0);
  EXPECT_TRUE(ProblemMentions("AAA_Odd.json", "field type: must be one of"));
  EXPECT_EQ(odd->type, ChallengeType::RACE);
  EXPECT_TRUE(ProblemMentions("AAA_Odd.json", "field lapCount: is not a field of this record"));
  // maxTime is read by nothing: leaving it out is fine.
  EXPECT_FALSE(ProblemMentions("AAA_Odd.json", "maxTime"));
}

TEST_F(RecordStoreTest, BadPaintColourIsReported) {
  WriteValidSet();
  std::string car = Car("CCC", "", "");
  // The count 14 is the length of "[1, 0.5, 0, 1]" and must follow any change to the colour in
  // kPaint. The new array has three numbers, one too few.
  car.replace(car.find("[1, 0.5, 0, 1]"), 14, "[1, 0.5, 2]");
  Write("cars/CCC.json", car);
  EXPECT_FALSE(store.Load(folder.Path()));
  EXPECT_TRUE(ProblemMentions("CCC.json", "field carPaints[0].uiColor: must be four numbers"));
}

TEST_F(RecordStoreTest, RecordNamesAreUniqueAcrossKinds) {
  WriteValidSet();
  Write("params/AAA.json", kParams);
  EXPECT_FALSE(store.Load(folder.Path()));
  EXPECT_TRUE(ProblemMentions("AAA.json", "record name AAA is already used by"));
  // Names share one space across the three kinds. The car AAA keeps the name and the params record
  // is not stored under it.
  EXPECT_EQ(store.FindParams("AAA"), nullptr);
  EXPECT_NE(store.FindCar("AAA"), nullptr);
}

TEST_F(RecordStoreTest, MissingFolderIsReportedAndNothingCrashes) {
  EXPECT_FALSE(store.Load(folder / "nowhere"));
  // Exactly one problem is expected: the missing folder itself, without follow-up reports for the
  // records it would have held.
  ASSERT_EQ(store.Problems().size(), 1u);
  EXPECT_NE(store.Problems()[0].message.find("records folder is missing"), std::string::npos);
  EXPECT_TRUE(store.Cars().empty());
}

TEST_F(RecordStoreTest, ASecondLoadIsRefusedSoSharedRecordsStayValid) {
  WriteValidSet();
  ASSERT_TRUE(store.Load(folder.Path()));
  // Callers hold plain pointers into the store, so a second Load that rebuilt the records would
  // leave them dangling. The pointer and the ID behind it are both checked after the refusal.
  const CarDefinition* before = store.FindCar("AAA");
  EXPECT_FALSE(store.Load(folder.Path()));
  EXPECT_EQ(store.FindCar("AAA"), before);
  EXPECT_EQ(before->ID, "AAA");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Changes the first occurrence only. The searched text must be present, because
// std::string::replace throws std::out_of_range when find returns npos.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST_F(RecordStoreTest, ALapCountBelowOneIsRefusedExceptZeroOnAOneWayRoute) {
  // Zero laps load only together with directWay true; -1 is refused with either setting, and 1 is
  // the lowest count accepted on a route that is not one-way.
  const struct {
    const char* laps;
    const char* directWay;
    bool loads;
  } cases[] = {{"0", "false", false}, {"-1", "false", false}, {"-1", "true", false}, {"0", "true", true},
               {"1", "false", true}};
  for (const auto& c : cases) {
    // Every case needs its own store, since the fixture's store would refuse the second Load.
    RecordStore fresh;
    // This deletes the temporary folder itself as well; Write creates it again along with the
    // subfolders.
    fs::remove_all(folder.Path());
    WriteValidSet();
    Write("challenges/AAA_Time.json",
          Replaced(Replaced(Challenge("AAA"), "\"lapNumber\": 2", std::string("\"lapNumber\": ") + c.laps),
                   "\"directWay\": false", std::string("\"directWay\": ") + c.directWay));
    fresh.Load(folder.Path());
    EXPECT_EQ(fresh.FindChallenge("AAA_Time") != nullptr, c.loads) << c.laps << " laps, one-way " << c.directWay;
    bool reported = false;
    // Requires the message to begin with the field name, so a mention of lapNumber further along
    // in another problem does not count.
    for (const RecordProblem& problem : fresh.Problems()) reported |= problem.message.find("field lapNumber") == 0;
    EXPECT_EQ(reported, !c.loads) << c.laps << " laps, one-way " << c.directWay;
  }
}

TEST_F(RecordStoreTest, ARecordNestedTooDeepIsSkippedWithItsFile) {
  WriteValidSet();
  // The brackets are balanced, so the text is well-formed JSON and depth is its only fault as a
  // text: 100000 arrays inside one object against a limit of 64 levels.
  Write("cars/CCC.json", "{\"ID\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
  EXPECT_FALSE(store.Load(folder.Path()));
  EXPECT_TRUE(ProblemMentions("CCC.json", "nested deeper than 64 levels"));
  EXPECT_NE(store.FindCar("AAA"), nullptr);
}

}  // namespace
}  // namespace game
