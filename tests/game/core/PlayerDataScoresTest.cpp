/*
 * Follows a challenge result through PlayerData: the best score, completion, points, unlocks,
 * ghost events, stored settings and the leaderboard report. Record sets whether the race was won
 * and hands the score over. A broken score or too short a time is refused at the start; otherwise
 * the score is compared with the best in the challenge's own direction, and a first win completes
 * the challenge and adds its points, which may cross unlock thresholds. The last tests read scores
 * back as numbers and text and across a restart.
 */
#include "tests/game/core/PlayerDataFixture.h"

#include <gmock/gmock.h>

namespace game {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

class PlayerDataScoresTest : public PlayerDataFixture {
 protected:
  void SetUp() override {
    // Stored before the start so that the store works with the MY parameters, whose unlock list
    // the threshold tests below rely on.
    settings().SetString("Country", "MY");
    playerData = StartPlayerData();
    playerData->onHighScoreEvent.Add([this] { ++highScoreEvents; });
    playerData->onGhostRecordEvent.Add([this] { ++ghostRecordEvents; });
  }

  // The victory flag has to be set before the call, because AddChallengeScore takes only the score
  // and its kind and learns from the flag whether the race was won.
  void Record(const std::string& challenge, float score, bool timeValue, bool won) {
    playerVictory = won;
    playerData->AddChallengeScore(Challenge(challenge), score, timeValue);
  }

  PlayerData* playerData = nullptr;
  int highScoreEvents = 0;
  int ghostRecordEvents = 0;
};

TEST_F(PlayerDataScoresTest, TimesUnderThirtySecondsAreRefusedAndSpeedsAreNot) {
  SignIn();
  const struct {
    const char* challenge;
    float score;
    bool timeValue;
    bool kept;
    int64_t reported;  // -1: nothing on the board
  } cases[] = {
      {"ALDA_Delivery", 29.9f, true, false, -1},
      {"ALDA_Delivery", 30.0f, true, true, 3000},
      {"LUMA_Race", 12.0f, true, false, -1},
      {"GOLA_TopSpeed", 12.0f, false, true, 12},
  };
  // ALDA_Delivery comes twice: the refused 29.9 must leave no trace in memory, settings or on the
  // board before 30.0 is recorded. The limit itself is accepted, and it applies to times alone, so
  // a speed of 12 passes.
  for (const auto& c : cases) {
    engine::LogCapture log;
    Record(c.challenge, c.score, c.timeValue, true);
    engine::MainThreadQueue::Drain();
    const std::string what = std::string(c.challenge) + " " + std::to_string(c.score);
    EXPECT_EQ(playerData->challengeScores.contains(c.challenge), c.kept) << what;
    EXPECT_EQ(settings().HasKey(c.challenge), c.kept) << what;
    EXPECT_EQ(playerData->IsChallengeCompleted(Challenge(c.challenge)), c.kept) << what;
    EXPECT_EQ(ReportedScore(c.challenge), c.reported) << what;
    EXPECT_EQ(log.Contains("This score is a time of under 30 seconds, it is either a bug or cheating; ignore it."),
              !c.kept)
        << what;
  }
  // Each of the two kept results is a first win worth 100 points; the refused ones add nothing.
  EXPECT_EQ(playerData->totalPoints, 200) << "two challenges completed";
  EXPECT_EQ(highScoreEvents, 2);
}

// Best score and completion are separate: a first result becomes the best and is reported even
// when the race was lost, while completion, points and the high-score event need a win.
TEST_F(PlayerDataScoresTest, ALostFirstResultIsTheBestButNoCompletion) {
  SignIn();
  engine::LogCapture log;
  Record("ALDA_TimeAttack", 95.456f, true, false);
  engine::MainThreadQueue::Drain();

  EXPECT_THAT(playerData->challengeScores, ElementsAre(Pair("ALDA_TimeAttack", 95.456f)));
  EXPECT_EQ(settings().GetFloat("ALDA_TimeAttack"), 95.456f);
  EXPECT_FALSE(playerData->IsChallengeCompleted(Challenge("ALDA_TimeAttack")));
  EXPECT_FALSE(settings().HasKey("ALDA_TimeAttack_completed"));
  EXPECT_EQ(playerData->totalPoints, 0);
  EXPECT_EQ(playerData->completedChallenges, 0);
  EXPECT_EQ(highScoreEvents, 0) << "only a won race saves its ghost";
  EXPECT_EQ(ReportedScore("ALDA_TimeAttack"), 9545);
  const std::vector<std::string> lines = log.Texts();
  ASSERT_EQ(lines.size(), 5u);
  // The order matters here: the best is settled first, and the report's success message follows
  // when the queue is drained.
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
            (std::vector<std::string>{
                "Challenge ended, setting score 95.456 to challenge ALDA_TimeAttack",
                "Setting as new high score for this challenge",
                "Setting as better score for this challenge",
                "Request to report score to leaderboard with GID= ALDA_TimeAttack finished successfully.",
            }));
  // The logged value is the one before truncation, 9545.6, while the board holds 9545. Only the
  // start is compared, which leaves the text after it open.
  EXPECT_TRUE(lines[4].starts_with("New score= 9545.6")) << lines[4];
}

TEST_F(PlayerDataScoresTest, AWonResultEqualToTheBestCountsAsBetterAndCompletes) {
  Record("ALDA_TimeAttack", 95.5f, true, false);
  Record("ALDA_TimeAttack", 95.5f, true, true);
  // The first result was lost and raised no event, so this one comes from the equal second result.
  // A strict comparison would leave the count at 0.
  EXPECT_EQ(highScoreEvents, 1);
  EXPECT_TRUE(playerData->IsChallengeCompleted(Challenge("ALDA_TimeAttack")));
  EXPECT_EQ(settings().GetInt("ALDA_TimeAttack_completed"), 1);
  EXPECT_EQ(playerData->totalPoints, 100);
  EXPECT_EQ(settings().GetInt("Points"), 100);
  EXPECT_EQ(playerData->completedChallenges, 1);

  // Completed already: a better win sets the best again but grants nothing more.
  Record("ALDA_TimeAttack", 90.0f, true, true);
  EXPECT_EQ(highScoreEvents, 2);
  EXPECT_EQ(playerData->challengeScores.at("ALDA_TimeAttack"), 90.0f);
  EXPECT_EQ(playerData->totalPoints, 100);
  EXPECT_THAT(playerData->challengeCompletion, ElementsAre("ALDA_TimeAttack"));
}

TEST_F(PlayerDataScoresTest, OnlyAnEqualOrBetterScoreReplacesTheBestInTheChallengesDirection) {
  const struct {
    const char* challenge;
    bool timeValue;
    float first, second, best;
  } cases[] = {
      {"ALDA_TimeAttack", true, 95.0f, 99.0f, 95.0f},   // a slower time
      {"ALDA_Delivery", true, 95.0f, 80.0f, 80.0f},     // a faster time
      {"GOLA_TopSpeed", false, 180.6f, 170.0f, 180.6f},  // a lower speed
      {"ALDA_TestDrive", false, 10.0f, 11.0f, 11.0f},   // higher is better
  };
  for (const auto& c : cases) {
    Record(c.challenge, c.first, c.timeValue, false);
    // Taken after the first result, so the difference below belongs to the second one alone. For
    // ALDA_TimeAttack 99 is slower than 95 and adds no event; for ALDA_Delivery 80 is faster than
    // 95 and adds one.
    const int eventsBefore = highScoreEvents;
    Record(c.challenge, c.second, c.timeValue, true);
    EXPECT_EQ(playerData->challengeScores.at(c.challenge), c.best) << c.challenge;
    EXPECT_EQ(settings().GetFloat(c.challenge), c.best) << c.challenge;
    EXPECT_EQ(highScoreEvents - eventsBefore, c.best == c.second ? 1 : 0) << c.challenge;
    EXPECT_TRUE(playerData->IsChallengeCompleted(Challenge(c.challenge))) << "a win completes whatever the score";
  }
}

TEST_F(PlayerDataScoresTest, OneGainCrossesSeveralThresholdsAndGrantsTheBonusCarOnce) {
  // Unlocks: 100 C1, 300 C2, 300 Bonus_Car, 600 C3.
  playerData->totalPoints = 260;
  // Works from the current total, so it has to run after totalPoints was set by hand. At 260 only
  // the threshold of 100 is reached.
  playerData->PopulateUnlockedItems();
  ASSERT_THAT(playerData->unlockedItems, ElementsAre("C1"));

  engine::LogCapture log;
  // 260 + 90 = 350 passes the two entries at 300 in one step, so the walk must go on after the
  // first new unlock. Bonus_Car joins the unlocked items but not the colours.
  playerData->AddPoints(90);
  EXPECT_EQ(playerData->totalPoints, 350);
  EXPECT_EQ(settings().GetInt("Points"), 350);
  EXPECT_THAT(playerData->unlockedItems, ElementsAre("C1", "C2", "Bonus_Car"));
  EXPECT_THAT(playerData->unlockedColors, ElementsAre("C1", "C2"));
  EXPECT_TRUE(playerData->IsIDUnlocked("Bonus_Car"));
  EXPECT_TRUE(playerData->colorJustUnlocked);
  EXPECT_TRUE(playerData->novaJustUnlocked);
  // The bonus car stands in the slot after the two default cars.
  EXPECT_EQ(grants, (std::vector<std::pair<std::string, int32_t>>{{"OSKA", 2}}));
  EXPECT_EQ(log.Count("Bonus Car Unlocked"), 1);

  // Cleared by hand, so that the checks below see a new unlock and not the one from the first
  // gain.
  playerData->colorJustUnlocked = false;
  playerData->novaJustUnlocked = false;
  playerData->AddPoints(100);
  EXPECT_FALSE(playerData->colorJustUnlocked) << "no new colour at 450";
  // 450 + 300 = 750 passes the threshold of 600 for C3. The bonus car's 300 was passed long before
  // and must not be granted a second time.
  playerData->AddPoints(300);
  EXPECT_THAT(playerData->unlockedColors, ElementsAre("C1", "C2", "C3"));
  EXPECT_TRUE(playerData->colorJustUnlocked);
  EXPECT_FALSE(playerData->novaJustUnlocked);
  EXPECT_EQ(grants.size(), 1u) << "a later gain never grants the bonus car again";
  EXPECT_EQ(playerData->completedChallenges, 3) << "each gain counts one completion";
}

TEST_F(PlayerDataScoresTest, WinningChallengesAddsTheirPointsUpToTheBonusCar) {
  const int32_t points[] = {150, 150};
  const char* names[] = {"ALDA_TimeAttack", "ALDA_Delivery"};
  // Challenge returns a const reference, hence the cast. The points have to be changed before
  // Record, which adds them on completion.
  for (int i = 0; i < 2; ++i) const_cast<ChallengeDefinition&>(Challenge(names[i])).pointsOnCompletion = points[i];
  Record("ALDA_TimeAttack", 95.0f, true, true);
  EXPECT_TRUE(grants.empty());
  // 150 + 150 gives exactly 300, so reaching a threshold is enough and it need not be exceeded.
  Record("ALDA_Delivery", 80.0f, true, true);
  EXPECT_EQ(grants.size(), 1u);
  EXPECT_EQ(playerData->totalPoints, 300);
}

TEST_F(PlayerDataScoresTest, AnUnsortedUnlockListStopsAtTheFirstThresholdOutOfReach) {
  // With 300 points the walk takes C1, stops at 500 and does not get to C3, although 200 would be
  // covered. An unlock list therefore has to be sorted by rising threshold.
  myParams.unlocks = {{100, "C1"}, {500, "C2"}, {200, "C3"}};
  playerData->totalPoints = 300;
  playerData->PopulateUnlockedItems();
  EXPECT_THAT(playerData->unlockedItems, ElementsAre("C1"));
}

TEST_F(PlayerDataScoresTest, TheGhostIsForcedOnlyByTheDeveloperSwitch) {
  Record("ALDA_TimeAttack", 95.0f, true, false);
  EXPECT_EQ(ghostRecordEvents, 0);
  alwaysCreateGhost = true;
  // A lost and slower result, which gives no other ground for a ghost, so the event comes from the
  // switch alone.
  Record("ALDA_TimeAttack", 99.0f, true, false);
  EXPECT_EQ(ghostRecordEvents, 1);
  // 20 s is under the thirty-second limit, and that refusal comes before the ghost step even with
  // the switch on.
  Record("ALDA_TimeAttack", 20.0f, true, false);
  EXPECT_EQ(ghostRecordEvents, 1) << "a refused time records nothing";
}

TEST_F(PlayerDataScoresTest, PrivacyOneSuppressesEveryReport) {
  SignIn();
  const struct {
    std::optional<int32_t> privacy;
    bool reported;
  } cases[] = {{std::nullopt, true}, {0, true}, {2, true}, {1, false}};
  for (const auto& c : cases) {
    settings().DeleteKey("leaderboardPrivacy");
    if (c.privacy) playerData->SetInt("leaderboardPrivacy", *c.privacy);
    const std::string board = "GOLA_TopSpeed";
    platform.gameServices().RegisterLeaderboard(board, engine::LeaderboardOrder::HigherIsBetter);
    const int64_t before = ReportedScore(board);
    // Each speed beats what the board holds, 100 on an empty board and otherwise ten more. A
    // report therefore has to change the board, and a suppressed one shows as the old value.
    const float speed = static_cast<float>(before < 0 ? 100 : before + 10);
    engine::LogCapture log;
    Record(board, speed, false, true);
    engine::MainThreadQueue::Drain();
    EXPECT_EQ(ReportedScore(board) == static_cast<int64_t>(speed), c.reported)
        << "privacy " << (c.privacy ? std::to_string(*c.privacy) : "(none)");
    EXPECT_EQ(log.Contains("Request to report score to leaderboard with GID= GOLA_TopSpeed finished successfully."),
              c.reported);
  }
}

TEST_F(PlayerDataScoresTest, ABrokenScoreRecordsNothing) {
  // A speed challenge is used because the thirty-second rule does not cover it. Both results count
  // as won, so the zero points below show that the refusal also comes before completion. An
  // accepted infinity would be a best that no later speed could beat.
  for (float broken : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    Record("GOLA_TopSpeed", broken, false, true);
  }
  EXPECT_THAT(playerData->challengeScores, IsEmpty());
  EXPECT_EQ(playerData->totalPoints, 0);
}

// --- Reading scores back -------------------------------------------------------------------------

struct GarageCar {
  // The score readers accept a pointer to this type, which only this test knows, so they are not
  // tied to the game's own car class. The null default serves the case of a car without a
  // definition.
  const CarDefinition* carDefRef = nullptr;
};

TEST_F(PlayerDataScoresTest, TheBestScoreAsTextByChallengeType) {
  Record("ALDA_TimeAttack", 150.0f, true, true);
  Record("ALDA_Delivery", 59.5f, true, true);  // under 30 s would be refused; 59.5 is not
  Record("GOLA_TopSpeed", 180.6f, false, true);
  Record("ALDA_TestDrive", 12.5f, false, true);
  // The same ALDA car is passed for the GOLA and LUMA challenges too, so the score found follows
  // the challenge and not the car.
  const GarageCar car{&alda};
  // 150 s is written as two minutes and thirty seconds with hundredths. Speeds get their unit, and
  // the test drive's score stays a plain number.
  EXPECT_EQ(playerData->GetFormattedChallengeScore(&Challenge("ALDA_TimeAttack"), &car), "2:30.00");
  EXPECT_EQ(playerData->GetFormattedChallengeScore(&Challenge("ALDA_Delivery"), &car), "0:59.50");
  EXPECT_EQ(playerData->GetFormattedChallengeScore(&Challenge("GOLA_TopSpeed"), &car), "180.6 KMH");
  EXPECT_EQ(playerData->GetFormattedChallengeScore(&Challenge("ALDA_TestDrive"), &car), "12.5");
  EXPECT_EQ(playerData->GetChallengeScore(&Challenge("ALDA_Delivery"), &car), 59.5f);
  EXPECT_EQ(playerData->GetChallengeScore(&Challenge("LUMA_Race"), &car), -1.0f) << "no score yet";
}

TEST_F(PlayerDataScoresTest, AMissingCarOrDefinitionGivesMinusOne) {
  // With a best on record, the -1 below can only come from the car and not from a missing score.
  Record("ALDA_TimeAttack", 150.0f, true, true);
  const GarageCar noDefinition;
  engine::LogCapture log;
  // A bare nullptr has no car type from which a template argument could be deduced, hence the
  // cast.
  EXPECT_EQ(playerData->GetChallengeScore(&Challenge("ALDA_TimeAttack"), static_cast<const GarageCar*>(nullptr)), -1.0f);
  EXPECT_EQ(playerData->GetChallengeScore(&Challenge("ALDA_TimeAttack"), &noDefinition), -1.0f);
  EXPECT_EQ(log.Lines(), (std::vector<engine::LogLine>{{engine::LogLevel::Error, "Null car"},
                                                       {engine::LogLevel::Error, "Null car def"}}));
}

TEST_F(PlayerDataScoresTest, RecordedScoresAndCompletionSurviveARestart) {
  Record("ALDA_TimeAttack", 95.0f, true, true);
  // A lost result: after the restart it must come back as a best score but not as a completion.
  Record("GOLA_TopSpeed", 181.0f, false, false);
  Restart();
  // Restart destroys the old store, so from here on only the new pointer may be used.
  PlayerData* next = StartPlayerData();
  EXPECT_THAT(next->challengeScores, ElementsAre(Pair("ALDA_TimeAttack", 95.0f), Pair("GOLA_TopSpeed", 181.0f)));
  EXPECT_THAT(next->challengeCompletion, ElementsAre("ALDA_TimeAttack"));
  EXPECT_EQ(next->totalPoints, 100);
  EXPECT_THAT(next->unlockedItems, ElementsAre("C1"));
}

}  // namespace
}  // namespace game
