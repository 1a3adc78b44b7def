// Every row of the results table, through the real results display on the HUD's widget state.
#include "tests/game/race/RaceTestWorld.h"

#include "engine/text/NumberFormat.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

namespace game {
namespace {

using namespace game::testing;

// Sends a race from DRIVE into RESULTS for each row of a table of finishes, then compares the
// panel's texts, tints and visibility, and the score handed to the player data, with the row. The
// parameterised test copies a row's inputs into the test world, calls GoToNext once and reads
// everything back without running a frame. Separate tests cover what the table leaves out: a test
// drive, the order of filling and recording, and a race with no HUD.
enum class Tint { Good, Bad, Clear };

// The table fills these fields by position, so a new one belongs at the end; put in the middle, it
// would shift the values of the rows.
struct Row {
  const char* name;
  ChallengeType type;
  bool completed;
  // Stored as the earlier score only when completed is true; the other rows leave it 0.
  float best;
  float T;
  bool victory;
  float target = 0;
  // Negative when the player is ahead. In a won race the opponent's time follows from it: 95 -
  // (-2.5) = 97.5, shown as 1:37.50.
  float timeGap = 0;
  // Set just in the rows of lost races, where the opponent's own time exists: 95 against 92 gives
  // +03.00.
  float opponentTimer = 0;
  float displaySpeed = 0;
  // Expected.
  std::string resultTitle;
  std::string objectiveTitle;  // empty: hidden
  std::string objectiveText;
  std::string gapText;
  Tint scoreTint = Tint::Good;
  Tint gapTint = Tint::Good;
  // Empty when nothing may be recorded: the lost race not completed before and the two destroyed
  // deliveries. A late time attack or delivery is recorded all the same.
  std::optional<RecordedResult> record;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of the struct's bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

std::string Gap(const std::string& rest) { return L("RacingHUD.TopLeft.Gap") + rest; }

// Outside races, a challenge completed before is measured against its best, and a tie counts as
// slower: 95 against 95 gives +00.00 in the bad colour. A race that does not beat the best turns
// to the opponent instead, so the same tie reads as a win. A delivery lost at 25 s with 120
// allowed means a destroyed car, while one lost at 130.5 s is late. Top speed rounds the target
// 180.6 to 181 in the text, but takes the gap from the exact value: 187.6 - 180.6 = +7.0KMH.
const Row kRows[] = {
    {"race, completed, new best", ChallengeType::RACE, true, 100, 95, true, 0, -2, 0, 0,
     L("RacingHUD.NewHighScore"), L("RacingHUD.PreviousBest"), "1:40.00", Gap(": -05.00"), Tint::Good, Tint::Good,
     RecordedResult{"C", 95, true}},
    {"race, completed, new best though lost", ChallengeType::RACE, true, 100, 95, false, 0, 1, 94, 0,
     L("RacingHUD.NewHighScore"), L("RacingHUD.PreviousBest"), "1:40.00", Gap(": -05.00"), Tint::Good, Tint::Good,
     RecordedResult{"C", 95, true}},
    {"race, won", ChallengeType::RACE, false, 0, 95, true, 0, -2.5f, 0, 0,
     L("RacingHUD.Win"), L("RacingHUD.Results.OpponentTime"), "1:37.50", Gap(": -02.50"), Tint::Good, Tint::Good,
     RecordedResult{"C", 95, true}},
    {"race, completed, won slower than the best", ChallengeType::RACE, true, 90, 95, true, 0, -1.25f, 0, 0,
     L("RacingHUD.Win"), L("RacingHUD.Results.OpponentTime"), "1:36.25", Gap(": -01.25"), Tint::Good, Tint::Good,
     RecordedResult{"C", 95, true}},
    {"race, lost", ChallengeType::RACE, false, 0, 95, false, 0, 3, 92, 0,
     L("RacingHUD.Lose"), L("RacingHUD.Results.OpponentTime"), "1:32.00", Gap(": +03.00"), Tint::Bad, Tint::Bad,
     std::nullopt},
    {"time attack, completed, new best", ChallengeType::TIME_ATTACK, true, 100, 95, true, 110, 0, 0, 0,
     L("RacingHUD.NewHighScore"), L("RacingHUD.PreviousBest"), "1:40.00", Gap(": -05.00"), Tint::Good, Tint::Good,
     RecordedResult{"C", 95, true}},
    {"time attack, completed, slower though won", ChallengeType::TIME_ATTACK, true, 90, 95, true, 110, 0, 0, 0,
     L("RacingHUD.Results.SlowerTime"), L("RacingHUD.PreviousBest"), "1:30.00", Gap(": +05.00"), Tint::Bad, Tint::Bad,
     RecordedResult{"C", 95, true}},
    {"time attack, completed, equal to the best", ChallengeType::TIME_ATTACK, true, 95, 95, true, 110, 0, 0, 0,
     L("RacingHUD.Results.SlowerTime"), L("RacingHUD.PreviousBest"), "1:35.00", Gap(": +00.00"), Tint::Bad, Tint::Bad,
     RecordedResult{"C", 95, true}},
    {"time attack, early", ChallengeType::TIME_ATTACK, false, 0, 95, true, 100, 0, 0, 0,
     L("RacingHUD.Early"), L("RacingHUD.Results.GhostTime"), "1:40.00", Gap(": -05.00"), Tint::Good, Tint::Good,
     RecordedResult{"C", 95, true}},
    {"time attack, late", ChallengeType::TIME_ATTACK, false, 0, 103.25f, false, 100, 0, 0, 0,
     L("RacingHUD.Late"), L("RacingHUD.Results.GhostTime"), "1:40.00", Gap(": +03.25"), Tint::Bad, Tint::Bad,
     RecordedResult{"C", 103.25f, true}},
    {"top speed, completed, faster", ChallengeType::TOP_SPEED, true, 180, 20, true, 170, 0, 0, 187.6f,
     L("RacingHUD.NewHighScore"), L("RacingHUD.PreviousBest"), "180.0 KMH", "+7.6KMH", Tint::Good, Tint::Good,
     RecordedResult{"C", 187.6f, false}},
    {"top speed, completed, slower though won", ChallengeType::TOP_SPEED, true, 190, 20, true, 170, 0, 0, 187.6f,
     L("RacingHUD.Results.SlowerSpeed"), L("RacingHUD.PreviousBest"), "190.0 KMH", "-2.4KMH", Tint::Bad, Tint::Bad,
     RecordedResult{"C", 187.6f, false}},
    {"top speed, completed, equal", ChallengeType::TOP_SPEED, true, 187.6f, 20, true, 170, 0, 0, 187.6f,
     L("RacingHUD.Results.SlowerSpeed"), L("RacingHUD.PreviousBest"), "187.6 KMH", "0.0KMH", Tint::Bad, Tint::Bad,
     RecordedResult{"C", 187.6f, false}},
    {"top speed, fast", ChallengeType::TOP_SPEED, false, 0, 20, true, 180.6f, 0, 0, 187.6f,
     L("RacingHUD.Fast"), L("RacingHUD.TopLeft.Objective"), "181 KMH", "+7.0KMH", Tint::Good, Tint::Good,
     RecordedResult{"C", 187.6f, false}},
    {"top speed, fast exactly at the target", ChallengeType::TOP_SPEED, false, 0, 20, true, 180, 0, 0, 180,
     L("RacingHUD.Fast"), L("RacingHUD.TopLeft.Objective"), "180 KMH", "+0.0KMH", Tint::Good, Tint::Good,
     RecordedResult{"C", 180, false}},
    {"top speed, slow", ChallengeType::TOP_SPEED, false, 0, 20, false, 200, 0, 0, 199.9f,
     L("RacingHUD.Slow"), L("RacingHUD.TopLeft.Objective"), "200 KMH", "-0.1KMH", Tint::Bad, Tint::Bad,
     RecordedResult{"C", 199.9f, false}},
    {"delivery, destroyed", ChallengeType::DELIVERY, false, 0, 25, false, 120, 0, 0, 0,
     L("RacingHUD.CarDestroyed"), "", "", "", Tint::Bad, Tint::Clear, std::nullopt},
    {"delivery, destroyed after completing it before", ChallengeType::DELIVERY, true, 90, 25, false, 120, 0, 0, 0,
     L("RacingHUD.CarDestroyed"), "", "", "", Tint::Bad, Tint::Clear, std::nullopt},
    {"delivery, completed, new best", ChallengeType::DELIVERY, true, 90, 85, true, 120, 0, 0, 0,
     L("RacingHUD.NewHighScore"), L("RacingHUD.PreviousBest"), "1:30.00", Gap(": -05.00"), Tint::Good, Tint::Good,
     RecordedResult{"C", 85, true}},
    {"delivery, completed, slower though won", ChallengeType::DELIVERY, true, 90, 95, true, 120, 0, 0, 0,
     L("RacingHUD.Results.SlowerTime"), L("RacingHUD.PreviousBest"), "1:30.00", Gap(": +05.00"), Tint::Bad, Tint::Bad,
     RecordedResult{"C", 95, true}},
    {"delivery, completed, late", ChallengeType::DELIVERY, true, 90, 130, false, 120, 0, 0, 0,
     L("RacingHUD.Results.SlowerTime"), L("RacingHUD.PreviousBest"), "1:30.00", Gap(": +40.00"), Tint::Bad, Tint::Bad,
     RecordedResult{"C", 130, true}},
    {"delivery, completed, equal to the best", ChallengeType::DELIVERY, true, 95, 95, true, 120, 0, 0, 0,
     L("RacingHUD.Results.SlowerTime"), L("RacingHUD.PreviousBest"), "1:35.00", Gap(": +00.00"), Tint::Bad, Tint::Bad,
     RecordedResult{"C", 95, true}},
    {"race, completed, equal to the best", ChallengeType::RACE, true, 95, 95, true, 0, -0.5f, 0, 0,
     L("RacingHUD.Win"), L("RacingHUD.Results.OpponentTime"), "1:35.50", Gap(": -00.50"), Tint::Good, Tint::Good,
     RecordedResult{"C", 95, true}},
    {"delivery, early", ChallengeType::DELIVERY, false, 0, 95, true, 120, 0, 0, 0,
     L("RacingHUD.Early"), L("RacingHUD.TopLeft.Objective"), "2:00.00", Gap(": -25.00"), Tint::Good, Tint::Good,
     RecordedResult{"C", 95, true}},
    {"delivery, late", ChallengeType::DELIVERY, false, 0, 130.5f, false, 120, 0, 0, 0,
     L("RacingHUD.Late"), L("RacingHUD.TopLeft.Objective"), "2:00.00", Gap(": +10.50"), Tint::Bad, Tint::Bad,
     RecordedResult{"C", 130.5f, true}},
};

// GoogleTest builds a new fixture for each row, so the scores of one finish can't reach the next.
class RaceResults : public ::testing::TestWithParam<Row> {
 protected:
  // Takes the colours from the panel under test, so a change of palette leaves the rows valid.
  Color Expected(Tint tint, const ResultsPanel& panel) const {
    switch (tint) {
      case Tint::Good: return panel.GoodColor;
      case Tint::Bad: return panel.BadColor;
      case Tint::Clear: break;
    }
    return Color::clear;
  }

  RaceTestWorld world;
};

TEST_P(RaceResults, ShowTheRowsTextsAndColoursAndRecordItsScoreLast) {
  const Row& row = GetParam();
  ChallengeDefinition& challenge = world.garage.challenge;
  challenge.name = "C";
  challenge.type = row.type;
  challenge.targetScore = row.target;
  if (row.completed) {
    world.progress.completed.insert("C");
    world.progress.scores["C"] = row.best;
  }
  RacingHudDisplay* hud = MakeHud();
  hud->displaySpeed = row.displaySpeed;
  ResultsPanel& panel = *hud->resultsPanel;
  panel.objectiveTitle->gameObject()->SetActive(row.objectiveTitle.empty());  // the opposite of what it should be
  RaceSequenceManager* sequence = world.MakeSequence();
  // Entering DRIVE zeroes the race timer, so the finish values below must come after it; set
  // earlier, T would be lost.
  sequence->current(RaceSequence::DRIVE);
  sequence->raceTimer = row.T;
  sequence->playerVictory = row.victory;
  sequence->currentTimeGap = row.timeGap;
  sequence->opponentTimer = row.opponentTimer;

  // The results callbacks run before this returns, which is why the checks need no frame in
  // between.
  sequence->GoToNext();  // the player's finish: RESULTS

  EXPECT_EQ(panel.resultTitle->text, row.resultTitle);
  bool objectiveShown = !row.objectiveTitle.empty();
  EXPECT_EQ(panel.objectiveTitle->gameObject()->activeSelf(), objectiveShown);
  EXPECT_EQ(panel.objectiveText->gameObject()->activeSelf(), objectiveShown);
  if (objectiveShown) {
    EXPECT_EQ(panel.objectiveTitle->text, row.objectiveTitle);
    EXPECT_EQ(panel.objectiveText->text, row.objectiveText);
  }
  // Compared with its sign: a top speed tie reads 0.0KMH against the best but +0.0KMH against the
  // target.
  EXPECT_EQ(panel.gapText->text, row.gapText);
  EXPECT_EQ(panel.scoreBG->color, Expected(row.scoreTint, panel));
  EXPECT_EQ(panel.gapBG->color, Expected(row.gapTint, panel));
  if (row.type == ChallengeType::TOP_SPEED) {
    EXPECT_EQ(panel.yourScoreTitle->text, L("RacingHUD.TopLeft.YourSpeed"));
    EXPECT_EQ(panel.scoreText->text, engine::FormatNumber(row.displaySpeed, "F1") + "KMH");
    EXPECT_FLOAT_EQ(sequence->maxSpeed, row.displaySpeed);
  } else {
    EXPECT_EQ(panel.yourScoreTitle->text, L("RacingHUD.YourTime") + ":");
    EXPECT_EQ(panel.scoreText->text, sequence->RaceTimerString());
  }
  // Fatal on a mismatch, since the checks below index the first record.
  ASSERT_EQ(world.progress.recorded.size(), row.record ? 1u : 0u);
  if (row.record) {
    EXPECT_EQ(world.progress.recorded[0].challenge, "C");
    EXPECT_FLOAT_EQ(world.progress.recorded[0].score, row.record->score);
    EXPECT_EQ(world.progress.recorded[0].timeValue, row.record->timeValue);
  }
  EXPECT_EQ(panel.leaderboardPositionText->text, "");
}

// Test names may hold only letters, digits and underscores, so other characters become
// underscores: "race, won" turns into race__won. Rows whose names differ just in punctuation would
// collide, and GoogleTest rejects duplicate names.
INSTANTIATE_TEST_SUITE_P(EveryRow, RaceResults, ::testing::ValuesIn(kRows), [](const auto& info) {
  std::string name;
  for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

// A test drive has no score to show or keep: the texts stay as they were, nothing is recorded, and
// both backgrounds take one colour chosen by playerVictory.
TEST(RaceResultsOfATestDrive, OnlyColourTheBackgroundsByTheOutcome) {
  for (bool victory : {true, false}) {
    RaceTestWorld world;
    world.garage.challenge.type = ChallengeType::TEST_DRIVE;
    RacingHudDisplay* hud = MakeHud();
    ResultsPanel& panel = *hud->resultsPanel;
    // A marker text tells an untouched panel from one that was cleared.
    panel.resultTitle->text = panel.gapText->text = panel.scoreText->text = "as before";
    RaceSequenceManager* sequence = world.MakeSequence();
    sequence->current(RaceSequence::DRIVE);
    sequence->playerVictory = victory;
    sequence->GoToNext();
    EXPECT_EQ(panel.resultTitle->text, "as before");
    EXPECT_EQ(panel.gapText->text, "as before");
    EXPECT_EQ(panel.scoreText->text, "as before");
    Color outcome = victory ? panel.GoodColor : panel.BadColor;
    EXPECT_EQ(panel.scoreBG->color, outcome);
    EXPECT_EQ(panel.gapBG->color, outcome);
    EXPECT_TRUE(world.progress.recorded.empty());
  }
}

// Looks at the title at the moment of recording; a check after GoToNext would pass in either
// order.
TEST(RaceResultsRecording, TheScoreIsRecordedAfterThePanelIsFilled) {
  // The player data may react to a record at once (an unlock, a garage change), so the texts must
  // already be up.
  struct PanelWatchingProgress : TestProgress {
    // Copies the title first, then lets the base class keep the record, so the count below still
    // works.
    void AddChallengeScore(const ChallengeDefinition& challenge, float score, bool timeValue) override {
      titleAtRecord = panel ? panel->resultTitle->text : "";
      TestProgress::AddChallengeScore(challenge, score, timeValue);
    }
    ResultsPanel* panel = nullptr;
    std::string titleAtRecord;
  };
  RaceTestWorld world;
  // Declared after the world so that it is destroyed before it.
  PanelWatchingProgress progress;  // replaces the world's player data while it lives
  world.garage.challenge.type = ChallengeType::TIME_ATTACK;
  world.garage.challenge.targetScore = 100;
  RacingHudDisplay* hud = MakeHud();
  progress.panel = hud->resultsPanel.get();
  RaceSequenceManager* sequence = world.MakeSequence();
  sequence->current(RaceSequence::DRIVE);
  sequence->raceTimer = 95;
  sequence->playerVictory = true;
  sequence->GoToNext();
  ASSERT_EQ(progress.recorded.size(), 1u);
  // 95 s against a target of 100, with no earlier best, gives the early title. Recording first
  // would have caught the text from before the finish.
  EXPECT_EQ(progress.titleAtRecord, L("RacingHUD.Early"));
}

// With no HUD there is no panel to fill, and the results step must still reach the recording: a
// delivery won in 95 s of 120 leaves one score of 95.
TEST(RaceResultsWithoutAHud, StillRecordTheScore) {
  RaceTestWorld world;
  world.garage.challenge.type = ChallengeType::DELIVERY;
  world.garage.challenge.targetScore = 120;
  RaceSequenceManager* sequence = world.MakeSequence();
  sequence->current(RaceSequence::DRIVE);
  sequence->raceTimer = 95;
  sequence->playerVictory = true;
  sequence->GoToNext();
  ASSERT_EQ(world.progress.recorded.size(), 1u);
  EXPECT_FLOAT_EQ(world.progress.recorded[0].score, 95.0f);
}

}  // namespace
}  // namespace game
