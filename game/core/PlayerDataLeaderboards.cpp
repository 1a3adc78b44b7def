// PlayerData: score reports to the online leaderboards and the queries of the leaderboard screens.
// A challenge's leaderboard global ID is its record name.
#include "game/core/PlayerData.h"

#include "engine/core/Ref.h"
#include "engine/services/Platform.h"
#include "engine/text/FloatText.h"
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/core/PlayerDataKeys.h"

#include <cmath>

namespace game {
namespace {
constexpr int kTopScoresCount = 6;
constexpr int kCenteredScoresCount = 3;
constexpr int kLoadingScreenScoresCount = 3;
}  // namespace

// Flattens the challenges of the given cars into pairs of record name and sort order, skipping
// null cars and null challenges. Nothing here removes duplicates, so a challenge listed by two
// cars is passed on twice.
void PlayerData::RegisterLeaderboards(const std::vector<const CarDefinition*>& cars) {
  if (platform_ == nullptr) return;
  std::vector<std::pair<std::string, engine::LeaderboardOrder>> boards;
  for (const CarDefinition* car : cars) {
    if (car == nullptr) continue;
    for (const ChallengeDefinition* challenge : car->challenges) {
      if (challenge == nullptr) continue;
      boards.emplace_back(challenge->name, challenge->higherScoreIsBetter ? engine::LeaderboardOrder::HigherIsBetter
                                                                           : engine::LeaderboardOrder::LowerIsBetter);
    }
  }
  platform_->gameServices().RegisterLeaderboards(boards);
}

void PlayerData::ReportScoreToLeaderboard(const std::string& leaderboardID, double score) {
  // Outside this range the truncation to 64 bits has no meaning (and NaN none at all).
  if (!(std::abs(score) < 9.2e18)) {
    engine::Log::Error("Score {} for leaderboard {} not reported: it is not a number of a leaderboard's range",
                       score, leaderboardID);
    return;
  }
  if (platform_ == nullptr) return;
  // A score of 83.97 is sent as 83, and -0.5 as 0.
  const auto value = static_cast<int64_t>(score);  // toward zero
  // The log text is made from the score before truncation, so it can show decimals that the
  // leaderboard did not receive.
  const std::string scoreText = engine::FloatToGeneralString(static_cast<float>(score));
  // The answer may come late, so the callback captures the platform instead of this object and
  // compares the pointer with the current platform before using it.
  engine::Platform* platform = platform_;
  platform_->gameServices().ReportScore(
      leaderboardID, value, [leaderboardID, scoreText, platform](bool success, const std::string& error) {
        // Answered either way: a failed report is not tried again.
        if (engine::Platform::Current() == platform) platform->settings().DeleteKey(PlayerDataKeys::PendingReport(leaderboardID));
        if (success) {
          engine::Log::Info("Request to report score to leaderboard with GID= {0} finished successfully.", leaderboardID);
          engine::Log::Info("New score= {0}.", scoreText);
        } else {
          engine::Log::Warning("Request to report score to leaderboard with GID= {0} failed.", leaderboardID);
          engine::Log::Warning("Error= {0}.", error);
        }
      });
}

std::optional<std::string> PlayerData::CreateLeaderboardWithGlobalID(const std::string& gid) const {
  // Creates nothing: it only checks that the ID is known and returns it unchanged. A result also
  // proves that platform_ is set, which is why the queries below use platform_ without a check of
  // their own.
  if (platform_ == nullptr || !platform_->gameServices().HasLeaderboard(gid)) return std::nullopt;
  return gid;
}

void PlayerData::GetTopScores(const std::string& leaderboardID, ScoresCallback callback) {
  engine::Log::Info("GetTopScores for " + leaderboardID);
  QueryScores(leaderboardID, kTopScoresCount, false, std::move(callback));
}

void PlayerData::GetCenteredScores(const std::string& leaderboardID, ScoresCallback callback) {
  engine::Log::Info("GetCenteredScores");
  QueryScores(leaderboardID, kCenteredScoresCount, true, std::move(callback));
}

// Shared path of the two screen queries. When the leaderboard is unknown or another query is
// outstanding, it returns without ever calling the callback, so a caller must not wait for an
// answer in those cases.
void PlayerData::QueryScores(const std::string& leaderboardID, int count, bool centered, ScoresCallback callback) {
  const std::optional<std::string> leaderboard = CreateLeaderboardWithGlobalID(leaderboardID);
  if (!leaderboard) {
    engine::Log::WarningFrom(leaderboardID, "leaderboard is null");
    return;
  }
  if (leaderboardLoading) {
    engine::Log::Info("Leaderboard query for {} ignored: another one is outstanding", leaderboardID);
    return;
  }
  // Set before the request goes out: if the service answered inside the call, setting it
  // afterwards would leave it true and refuse every later query.
  leaderboardLoading = true;
  // The flag falls when the answer arrives, before the screen sees it, so a lost clear in a callback
  // cannot block every later query.
  engine::Ref<PlayerData> self(this);
  auto answered = [self, callback = std::move(callback)](const engine::LeaderboardResult& result) {
    if (self) self->leaderboardLoading = false;
    // Runs even when the player data is gone, so the callback must not rely on it.
    if (callback) callback(result);
  };
  if (centered) {
    platform_->gameServices().LoadScoresAroundPlayer(*leaderboard, count, std::move(answered));
  } else {
    platform_->gameServices().LoadTopScores(*leaderboard, count, std::move(answered));
  }
}

// Unlike the overload with a callback, this one neither checks nor sets leaderboardLoading, so it
// can run beside a screen's query.
void PlayerData::GetTopScores(const std::string& leaderboardID) {
  engine::Log::Info("Getting top scores for leaderboard " + leaderboardID);
  const std::optional<std::string> leaderboard = CreateLeaderboardWithGlobalID(leaderboardID);
  if (!leaderboard) return;
  engine::Log::Info("Leaderboard found, loading scores");
  engine::Ref<PlayerData> self(this);
  platform_->gameServices().LoadTopScores(*leaderboard, kLoadingScreenScoresCount,
                                          [self](const engine::LeaderboardResult& result) {
                                            if (self) self->OnLoadScoresFinished(result);
                                          });
}

void PlayerData::OnLoadScoresFinished(const engine::LeaderboardResult& result) {
  if (!result.error.empty()) {
    engine::Log::Error("Error while getting leaderboard scores : " + result.error);
    return;
  }
  // Checked when the answer arrives, not when the query is made; an unset link counts as no
  // loading screen.
  if (!(links.loadingScreenPresent && links.loadingScreenPresent())) return;
  std::string text = "Scores found : ";
  for (size_t i = 0; i < result.scores.size(); ++i) {
    const engine::LeaderboardScore& score = result.scores[i];
    // The number is the position in the result, counted from 1, not a rank taken from the score.
    text.append("\n").append(std::to_string(i + 1)).append(". ").append(score.userAlias).append(" : ");
    text.append(std::to_string(score.value));
  }
  engine::Log::Info(text);
}

}  // namespace game
