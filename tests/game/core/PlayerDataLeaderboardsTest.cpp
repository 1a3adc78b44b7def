/*
 * Checks what PlayerData sends to the leaderboards and how it reads them back. SetUp starts the
 * store; a test then signs in if it needs a local player, makes its calls and drains the
 * main-thread queue, because query answers are delivered from there and not inside the call. What
 * reached a board is read with ReportedScore, where -1 means nothing was stored. Failures show up
 * in the log, so several tests compare captured lines.
 */
#include "tests/game/core/PlayerDataFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

namespace game {
namespace {

class PlayerDataLeaderboardsTest : public PlayerDataFixture {
 protected:
  // Messages still queued from start-up would otherwise run in a test's own Drain and could land
  // in the logs that are compared line by line below.
  void SetUp() override {
    playerData = StartPlayerData();
    engine::MainThreadQueue::Drain();  // the cloud store's initialisation
  }

  PlayerData* playerData = nullptr;
};

TEST_F(PlayerDataLeaderboardsTest, ReportsAreTruncatedTowardZero) {
  SignIn();
  const struct {
    const char* board;
    double score;
    int64_t stored;
  } cases[] = {
      {"ALDA_TimeAttack", 9545.6, 9545},   // a time in hundredths
      {"ALDA_Delivery", 3000.0, 3000},
      {"GOLA_TopSpeed", 180.99, 180},      // whole km/h
      {"ALDA_TestDrive", 0.5, 0},
  };
  // Rounding to nearest would give 9546 and 181 for the first and third case. The 0.5 becomes a
  // stored 0, which still differs from the -1 of an empty board.
  for (const auto& c : cases) {
    playerData->ReportScoreToLeaderboard(c.board, c.score);
    engine::MainThreadQueue::Drain();
    EXPECT_EQ(ReportedScore(c.board), c.stored) << c.board;
  }
}

TEST_F(PlayerDataLeaderboardsTest, TimesGoInHundredthsAndSpeedsInWholeKilometresPerHour) {
  SignIn();
  playerVictory = true;
  const struct {
    const char* challenge;
    float score;
    bool timeValue;
    int64_t reported;
  } cases[] = {
      {"ALDA_TimeAttack", 95.456f, true, 9545},
      {"ALDA_Delivery", 30.1f, true, 3010},  // no float rounding down to 3009
      {"LUMA_Race", 61.999f, true, 6199},
      {"GOLA_TopSpeed", 180.6f, false, 180},
  };
  for (const auto& c : cases) {
    // A time is multiplied by 100 before the fraction is cut: 61.999 s becomes 6199.9 and then
    // 6199. A speed goes unscaled, so 180.6 becomes 180.
    playerData->AddChallengeScore(Challenge(c.challenge), c.score, c.timeValue);
    engine::MainThreadQueue::Drain();
    EXPECT_EQ(ReportedScore(c.challenge), c.reported) << c.challenge;
  }
}

TEST_F(PlayerDataLeaderboardsTest, AFailedReportIsLoggedAndNothingRetried) {
  engine::LogCapture log;  // not signed in
  playerData->ReportScoreToLeaderboard("ALDA_TimeAttack", 9545.6);
  engine::MainThreadQueue::Drain();
  using engine::LogLevel;
  // The whole capture is compared, so one additional or missing line fails the test as well.
  EXPECT_EQ(log.Lines(), (std::vector<engine::LogLine>{
                             {LogLevel::Warning, "Request to report score to leaderboard with GID= ALDA_TimeAttack failed."},
                             {LogLevel::Warning, "Error= The local player is not signed in."},
                         }));
  // Signing in afterwards would let a remembered report go through; the -1 below shows that the
  // failed one was dropped.
  SignIn();
  engine::MainThreadQueue::Drain();
  EXPECT_EQ(ReportedScore("ALDA_TimeAttack"), -1);
}

TEST_F(PlayerDataLeaderboardsTest, AScoreThatIsNoNumberIsNotReported) {
  SignIn();
  engine::LogCapture log;
  // 1e30 is finite but far beyond the range of int64_t (about 9.2e18). Converting it, a NaN or an
  // infinity to an integer is undefined in C++, so the refusal has to come before the conversion.
  for (double broken : {std::nan(""), std::numeric_limits<double>::infinity(), 1e30}) {
    playerData->ReportScoreToLeaderboard("GOLA_TopSpeed", broken);
  }
  engine::MainThreadQueue::Drain();
  EXPECT_EQ(ReportedScore("GOLA_TopSpeed"), -1);
  EXPECT_EQ(log.Lines().size(), 3u) << "one error each";
}

TEST_F(PlayerDataLeaderboardsTest, EveryChallengeHasItsLeaderboardOnceLoaded) {
  for (const char* name : {"LUMA_Race", "GOLA_TopSpeed", "ALDA_TimeAttack", "ALDA_Delivery", "ALDA_TestDrive"}) {
    EXPECT_EQ(playerData->CreateLeaderboardWithGlobalID(name), std::optional<std::string>(name));
  }
  // No challenge was loaded under this name, so the result is an empty optional instead of an
  // identifier.
  EXPECT_EQ(playerData->CreateLeaderboardWithGlobalID("NOVA_Race"), std::nullopt);
}

TEST_F(PlayerDataLeaderboardsTest, TimeBoardsRankTheLowestFirst) {
  SignIn();
  playerData->ReportScoreToLeaderboard("ALDA_TimeAttack", 9000);
  // On a board that ranks the highest first, 9500 would replace 9000.
  playerData->ReportScoreToLeaderboard("ALDA_TimeAttack", 9500);  // slower: the board keeps 9000
  engine::MainThreadQueue::Drain();
  EXPECT_EQ(ReportedScore("ALDA_TimeAttack"), 9000);
}

TEST_F(PlayerDataLeaderboardsTest, AQueryHoldsLeaderboardLoadingAndASecondOneWaits) {
  SignIn();
  playerData->ReportScoreToLeaderboard("GOLA_TopSpeed", 181);
  engine::MainThreadQueue::Drain();

  std::vector<engine::LeaderboardResult> top, centered;
  engine::LogCapture log;
  playerData->GetTopScores("GOLA_TopSpeed", [&](const engine::LeaderboardResult& r) { top.push_back(r); });
  EXPECT_TRUE(playerData->leaderboardLoading);
  // This query and the next are asked while leaderboardLoading is set. They are dropped, not
  // queued: their callbacks do not run after the drain, so a caller has to ask again once the flag
  // is down.
  playerData->GetCenteredScores("GOLA_TopSpeed", [&](const engine::LeaderboardResult& r) { centered.push_back(r); });
  playerData->GetTopScores("ALDA_Delivery", [&](const engine::LeaderboardResult& r) { top.push_back(r); });
  engine::MainThreadQueue::Drain();

  ASSERT_EQ(top.size(), 1u) << "the queries asked while one was outstanding did not start";
  EXPECT_TRUE(centered.empty());
  EXPECT_FALSE(playerData->leaderboardLoading);
  EXPECT_TRUE(top[0].success);
  EXPECT_LE(top[0].scores.size(), 6u);
  EXPECT_TRUE(log.Contains("GetTopScores for GOLA_TopSpeed"));

  // The screen's chain: the centred query once the top scores are in.
  playerData->GetCenteredScores("GOLA_TopSpeed", [&](const engine::LeaderboardResult& r) { centered.push_back(r); });
  EXPECT_TRUE(playerData->leaderboardLoading);
  engine::MainThreadQueue::Drain();
  ASSERT_EQ(centered.size(), 1u);
  EXPECT_FALSE(playerData->leaderboardLoading);
  EXPECT_LE(centered[0].scores.size(), 3u);
  // The player has a score on this board because 181 was reported above. The assertion has to stop
  // the test before the optional is read.
  ASSERT_TRUE(centered[0].localUserScore.has_value());
  EXPECT_EQ(centered[0].localUserScore->value, 181);
}

TEST_F(PlayerDataLeaderboardsTest, AQueryOfAMissingLeaderboardStopsAndLeavesLoadingAlone) {
  engine::LogCapture log;
  int answers = 0;
  playerData->GetTopScores("NOVA_Race", [&](const engine::LeaderboardResult&) { ++answers; });
  using engine::LogLevel;
  EXPECT_EQ(log.Lines(), (std::vector<engine::LogLine>{{LogLevel::Info, "GetTopScores for NOVA_Race"},
                                                       {LogLevel::Warning, "leaderboard is null", "NOVA_Race"}}));
  // Raised by hand, so that a query which cleared the flag on its way out would be noticed.
  playerData->leaderboardLoading = true;
  playerData->GetCenteredScores("NOVA_Race", [&](const engine::LeaderboardResult&) { ++answers; });
  engine::MainThreadQueue::Drain();
  EXPECT_EQ(answers, 0);
  EXPECT_TRUE(playerData->leaderboardLoading);
}

TEST_F(PlayerDataLeaderboardsTest, TheLoadingScreenQueryListsTheTopThree) {
  SignIn();
  // Lower times rank first, so a 1 puts the local player in first place and makes the start of the
  // listing predictable.
  playerData->ReportScoreToLeaderboard("ALDA_TimeAttack", 1);  // a time no rival beats
  engine::MainThreadQueue::Drain();
  bool loadingScreen = true;
  playerData->links.loadingScreenPresent = [&] { return loadingScreen; };

  // The capture starts after the report was drained, which keeps the report's own messages out of
  // the line count.
  engine::LogCapture log;
  playerData->GetTopScores("ALDA_TimeAttack");
  engine::MainThreadQueue::Drain();
  const std::vector<std::string> lines = log.Texts();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Getting top scores for leaderboard ALDA_TimeAttack");
  EXPECT_EQ(lines[1], "Leaderboard found, loading scores");
  const std::string alias = platform.gameServices().LocalPlayer().alias;
  EXPECT_TRUE(lines[2].starts_with("Scores found : \n1. " + alias + " : 1")) << lines[2];
  // One line break precedes each listed entry, so at most three breaks means at most three
  // entries.
  EXPECT_LE(std::count(lines[2].begin(), lines[2].end(), '\n'), 3);
  EXPECT_FALSE(playerData->leaderboardLoading) << "this query does not hold the screen's flag";

  loadingScreen = false;
  log.Clear();
  playerData->GetTopScores("ALDA_TimeAttack");
  engine::MainThreadQueue::Drain();
  EXPECT_EQ(log.Texts().size(), 2u) << "without a loading screen the scores are not listed";
}

TEST_F(PlayerDataLeaderboardsTest, TheLoadingScreenQueryLogsAnError) {
  engine::LogCapture log;  // not signed in
  // This overload takes no callback that could receive the failure, so the log is where it
  // appears.
  playerData->GetTopScores("ALDA_TimeAttack");
  engine::MainThreadQueue::Drain();
  EXPECT_TRUE(log.Contains("Error while getting leaderboard scores : The local player is not signed in"));
}

}  // namespace
}  // namespace game
