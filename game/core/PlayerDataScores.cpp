// PlayerData: recording race results, completion, points and what the points unlock.
#include "game/core/PlayerData.h"

#include "engine/services/Platform.h"
#include "engine/text/FloatText.h"
#include "engine/text/NumberFormat.h"
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/core/PlayerDataKeys.h"
#include "game/core/TimeString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace game {
namespace Keys = PlayerDataKeys;

namespace {
// Shorter race times than this are not possible on our tracks: they come from a bug or a cheat.
constexpr float kShortestBelievableTime = 30.0f;
}  // namespace

void PlayerData::AddChallengeScore(const ChallengeDefinition& challenge, float score, bool timeValue) {
  const std::string& name = challenge.name;
  engine::Log::Info("Challenge ended, setting score " + engine::FloatToGeneralString(score) + " to challenge " + name);
  const bool completedBefore = IsChallengeCompleted(challenge);

  if (!std::isfinite(score)) {
    engine::Log::Error("The score of challenge {} is not a number; ignore it.", name);
    return;
  }
  if (timeValue && score < kShortestBelievableTime) {
    engine::Log::ErrorFrom(name, "This score is a time of under 30 seconds, it is either a bug or cheating; ignore it.");
    return;
  }
  const bool won = links.playerVictory && links.playerVictory();
  const bool reporting = GetInt(Keys::kLeaderboardPrivacy, Keys::kLeaderboardPrivacyDefaultForReporting) !=
                         Keys::kLeaderboardPrivacyOn;
  // Times go to the boards in hundredths, speeds in whole km/h; the product is taken in double so
  // that the hundredths of the stored float are exact.
  const double reported = timeValue ? static_cast<double>(score) * 100.0 : static_cast<double>(score);
  {
    // Best, completion, points, unlocks, the bonus car and the queued report are one change: a kill
    // at any moment leaves all of it or none, never a completion without its points.
    SaveBatch batch(*this);
    // Another installation sharing the cloud may have played since: the result is added to the
    // newest progress, and the batch holds the cloud until it is saved.
    CatchUpWithCloud();
    if (!challengeScores.contains(name)) {
      engine::Log::Info("Setting as new high score for this challenge");
      challengeScores[name] = score;
      SetFloat(Keys::BestScore(name), score);
    }
    const float best = challengeScores[name];
    // Equal counts as better, so a first result always passes here and a won repeat of the best
    // still saves its ghost.
    if (challenge.higherScoreIsBetter ? score >= best : score <= best) {
      engine::Log::Info("Setting as better score for this challenge");
      if (won) onHighScoreEvent.Invoke();
      challengeScores[name] = score;
      SetFloat(Keys::BestScore(name), score);
    }

    if (!completedBefore && won && !IsChallengeCompleted(challenge)) {
      challengeCompletion.push_back(name);
      SetInt(Keys::Completed(name), 1);
      engine::Log::Info("Challenge newly completed !");
      AddPoints(challenge.pointsOnCompletion);
    }
    if (reporting && std::abs(reported) < 9.2e18 && platform_ != nullptr) {
      platform_->settings().SetString(Keys::PendingReport(name), std::to_string(static_cast<int64_t>(reported)));
    }
  }

  if (links.alwaysCreateGhost && links.alwaysCreateGhost()) onGhostRecordEvent.Invoke();

  if (reporting) ReportScoreToLeaderboard(name, reported);
}

void PlayerData::SendPendingReports(const std::vector<const CarDefinition*>& cars) {
  if (platform_ == nullptr) return;
  for (const CarDefinition* car : cars) {
    if (car == nullptr) continue;
    for (const ChallengeDefinition* challenge : car->challenges) {
      if (challenge == nullptr) continue;
      const std::string pending = platform_->settings().GetString(Keys::PendingReport(challenge->name), "");
      if (pending.empty()) continue;
      int64_t value = 0;
      const auto [end, error] = std::from_chars(pending.data(), pending.data() + pending.size(), value);
      if (error != std::errc() || end != pending.data() + pending.size()) {
        engine::Log::Error("Queued score \"{}\" of {} is not a number; it is dropped", pending, challenge->name);
        platform_->settings().DeleteKey(Keys::PendingReport(challenge->name));
        continue;
      }
      engine::Log::Info("Reporting the score of {} that a stop kept from its leaderboard", challenge->name);
      ReportScoreToLeaderboard(challenge->name, static_cast<double>(value));
    }
  }
}

bool PlayerData::IsChallengeCompleted(const ChallengeDefinition& challenge) const {
  return std::find(challengeCompletion.begin(), challengeCompletion.end(), challenge.name) != challengeCompletion.end();
}

float PlayerData::ChallengeScoreOrNone(const ChallengeDefinition* challenge) const {
  if (challenge == nullptr) {
    engine::Log::Error("Null challenge");
    return -1;
  }
  auto found = challengeScores.find(challenge->name);
  return found != challengeScores.end() ? found->second : -1.0f;
}

std::string PlayerData::FormattedScore(const ChallengeDefinition& challenge, float score) const {
  switch (challenge.type) {
    case ChallengeType::RACE:
    case ChallengeType::TIME_ATTACK:
    case ChallengeType::DELIVERY: return TimeString(score);
    case ChallengeType::TOP_SPEED: return engine::FormatNumber(score, "F1") + " KMH";
    case ChallengeType::TEST_DRIVE: break;
  }
  return engine::FloatToGeneralString(score);
}

void PlayerData::AddPoints(int32_t amount) {
  // Saturated: a total past the 32-bit range (developer options can set any) stays at the top.
  const int64_t total = static_cast<int64_t>(totalPoints) + amount;
  ++completedChallenges;
  const auto saturated = static_cast<int32_t>(
      std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  SetInt(Keys::kPoints, saturated);
  PointsChanged(saturated);
}

void PlayerData::PointsChanged(int32_t total) {
  const bool bonusCarBefore = IsIDUnlocked(Unlock::kBonusCar);
  const size_t colorsBefore = unlockedColors.size();
  totalPoints = total;
  PopulateUnlockedItems();
  if (unlockedColors.size() > colorsBefore) colorJustUnlocked = true;
  if (!bonusCarBefore && IsIDUnlocked(Unlock::kBonusCar)) UnlockBonusCar();
}

bool PlayerData::IsIDUnlocked(const std::string& ID) const {
  return std::find(unlockedItems.begin(), unlockedItems.end(), ID) != unlockedItems.end();
}

void PlayerData::PopulateUnlockedItems() {
  unlockedItems.clear();
  unlockedColors.clear();
  // The list is sorted by threshold: the walk stops at the first one out of reach.
  for (const Unlock& unlock : gParams().unlocks) {
    if (unlock.totalPointsToUnlock > totalPoints) break;
    unlockedItems.push_back(unlock.unlockID);
    if (unlock.IsColor()) unlockedColors.push_back(unlock.unlockID);
  }
}

void PlayerData::UnlockBonusCar() {
  engine::Log::Info("Bonus Car Unlocked");
  const GlobalGameParams& params = gParams();
  if (params.bonusCarID.empty()) {
    // An empty scan would match every car in the garage's validation.
    engine::Log::Error("No bonus car in the progression parameters {}: nothing granted", params.name);
    return;
  }
  // The bonus car's slot follows the default cars' slots.
  if (links.validateCarScanned) {
    links.validateCarScanned(params.bonusCarID, static_cast<int32_t>(params.defaultUnlockedCarIDs.size()));
  } else {
    engine::Log::Error("No garage to receive the bonus car {}", params.bonusCarID);
  }
  novaJustUnlocked = true;
}

}  // namespace game
