#include "engine/services/GameServices.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/log/Log.h"

namespace engine {

std::string LocalUser::Description() const {
  return fmt::format("{} (id {}), {}", alias, id, isAuthenticated ? "signed in" : "not signed in");
}

GameServices::GameServices(GameServicesOptions options)
    : offline_(options.offline),
      leaderboards_(options.databaseFile,
                    options.rivalsFile.empty() ? RivalSeeds{} : RivalSeeds::FromFile(options.rivalsFile)),
      liveUser_(std::make_shared<LocalUser*>(&localUser_)) {
  localUser_.id = std::move(options.playerId);
  localUser_.alias = std::move(options.playerAlias);
}

void GameServices::Authenticate(Completion completed) {
  std::string error;
  if (offline_) {
    error = "The game services are offline";
  } else if (!leaderboards_.IsAvailable()) {
    error = "The game services are unavailable: " + leaderboards_.UnavailableReason();
  }
  std::weak_ptr<LocalUser*> user = liveUser_;
  MainThreadQueue::Post([user, error, completed = std::move(completed)] {
    if (auto live = user.lock()) (*live)->isAuthenticated = error.empty();
    if (completed) completed(error.empty(), error);
  });
}

void GameServices::RegisterLeaderboard(std::string_view leaderboardId, LeaderboardOrder order) {
  leaderboards_.Register(leaderboardId, order);
}

bool GameServices::HasLeaderboard(std::string_view leaderboardId) const {
  return leaderboards_.IsRegistered(leaderboardId);
}

std::string GameServices::RefusalReason() const {
  if (offline_) return "The game services are offline";
  if (!localUser_.isAuthenticated) return "The local player is not signed in";
  return {};
}

void GameServices::ReportScore(std::string_view leaderboardId, std::int64_t value, Completion completed) {
  std::string error = RefusalReason();
  if (error.empty()) error = leaderboards_.Report(leaderboardId, localUser_.id, localUser_.alias, value);
  MainThreadQueue::Post([error, completed = std::move(completed)] {
    if (completed) completed(error.empty(), error);
  });
}

void GameServices::LoadTopScores(std::string_view leaderboardId, int count, ScoresCompletion completed) {
  LeaderboardResult result;
  result.error = RefusalReason();
  if (result.error.empty()) result = leaderboards_.Top(leaderboardId, count, localUser_.id);
  MainThreadQueue::Post([result = std::move(result), completed = std::move(completed)] {
    if (completed) completed(result);
  });
}

void GameServices::LoadScoresAroundPlayer(std::string_view leaderboardId, int count, ScoresCompletion completed) {
  LeaderboardResult result;
  result.error = RefusalReason();
  if (result.error.empty()) result = leaderboards_.AroundPlayer(leaderboardId, count, localUser_.id);
  MainThreadQueue::Post([result = std::move(result), completed = std::move(completed)] {
    if (completed) completed(result);
  });
}

}  // namespace engine
