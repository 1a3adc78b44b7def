#pragma once
// The game services: the local player's sign-in and the leaderboards by global ID, backed by the
// embedded leaderboards. Every completion runs on the main thread during a later
// MainThreadQueue::Drain(), never inside the call, as with a network service.
//
// Offline (set in the options or later) makes sign-in fail; a player who is not signed in, or offline,
// gets an error from every leaderboard operation.
#include "engine/services/EmbeddedLeaderboards.h"
#include "engine/services/Leaderboard.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct GameServicesOptions {
  std::filesystem::path databaseFile;  // services.db in the data folder
  std::filesystem::path rivalsFile;    // assets/leaderboards/rivals.json; empty for no rivals
  std::string playerId;                // the device's identifier
  std::string playerAlias = "Player";
  bool offline = false;
};

struct LocalUser {
  std::string id;
  std::string alias;
  bool isAuthenticated = false;
  // Such as "Player (id 3f2a…), signed in".
  std::string Description() const;
};

class GameServices {
 public:
  using Completion = std::function<void(bool success, const std::string& error)>;
  using ScoresCompletion = std::function<void(const LeaderboardResult& result)>;

  explicit GameServices(GameServicesOptions options);
  GameServices(const GameServices&) = delete;
  GameServices& operator=(const GameServices&) = delete;

  void Authenticate(Completion completed);
  const LocalUser& LocalPlayer() const { return localUser_; }
  bool IsAuthenticated() const { return localUser_.isAuthenticated; }
  void SetOffline(bool offline) { offline_ = offline; }

  void RegisterLeaderboard(std::string_view leaderboardId, LeaderboardOrder order);
  bool HasLeaderboard(std::string_view leaderboardId) const;

  void ReportScore(std::string_view leaderboardId, std::int64_t value, Completion completed);
  void LoadTopScores(std::string_view leaderboardId, int count, ScoresCompletion completed);
  void LoadScoresAroundPlayer(std::string_view leaderboardId, int count, ScoresCompletion completed);

 private:
  // The error that stops every leaderboard operation now, or empty.
  std::string RefusalReason() const;

  LocalUser localUser_;
  bool offline_;
  EmbeddedLeaderboards leaderboards_;
  // Lets a sign-in completion that runs after this object is gone do nothing.
  std::shared_ptr<LocalUser*> liveUser_;
};

}  // namespace engine
