#pragma once
// The game services: the local player's sign-in and the leaderboards by global ID. Every completion
// runs on the main thread during a later MainThreadQueue::Drain(), never inside the call.
//
// Two backends: the embedded leaderboards of this machine (services.db), or, when a server address
// is set, the game server shared by every player. With the server, every reported score is first
// queued in services.db and leaves the queue only once the server has acknowledged it (or refused it
// for good): a score reported offline, before sign-in or while the server is down is posted when it
// answers again, and each score carries a result id so that a retry is never a second result.
//
// Offline (set in the options or later) makes sign-in fail; a player who is not signed in, or offline,
// gets an error from every leaderboard operation.
#include "engine/services/EmbeddedLeaderboards.h"
#include "engine/services/Leaderboard.h"
#include "engine/services/PendingScores.h"
#include "engine/services/ServerLeaderboards.h"
#include "engine/services/ServiceWorker.h"

#include <chrono>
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
  // "http://host:port" of corsavia-server; empty for the embedded leaderboards.
  std::string serverAddress;
  std::filesystem::path serverAccountFile;  // the server account's token, kept between runs
  // The connection to share with the cloud store; made from the two above when not given.
  std::shared_ptr<ServerLeaderboards> serverConnection;
  // A server that does not answer is asked again after this pause, doubling up to five minutes.
  std::chrono::milliseconds serverRetryDelay{5000};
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

  // True when the scores go to the game server.
  bool UsesServer() const { return server_ != nullptr; }
  // Scores waiting for the server (none with the embedded leaderboards).
  std::size_t PendingScoreCount() const;
  // Blocks until the server calls asked for so far have ended (tests and shutdown).
  void WaitForServer();

  void RegisterLeaderboard(std::string_view leaderboardId, LeaderboardOrder order);
  // Many boards at once, seeded in one go.
  void RegisterLeaderboards(const std::vector<std::pair<std::string, LeaderboardOrder>>& boards);
  bool HasLeaderboard(std::string_view leaderboardId) const;

  void ReportScore(std::string_view leaderboardId, std::int64_t value, Completion completed);
  void LoadTopScores(std::string_view leaderboardId, int count, ScoresCompletion completed);
  void LoadScoresAroundPlayer(std::string_view leaderboardId, int count, ScoresCompletion completed);

 private:
  // The error that stops every leaderboard operation now, or empty.
  std::string RefusalReason() const;

  // Server backend; every method runs on the worker thread.
  void AuthenticateWithServer(Completion completed);
  void ReportToServer(std::string_view leaderboardId, std::int64_t value, Completion completed);
  // Posts the queue in order until the server stops answering; answers what became of `resultId`.
  ServerPostAnswer FlushPendingScores(const std::string& resultId = {});
  void RetryPendingScoresLater();

  LocalUser localUser_;
  bool offline_;
  EmbeddedLeaderboards leaderboards_;
  std::shared_ptr<ServerLeaderboards> server_;
  std::unique_ptr<PendingScores> pending_;
  // The worker's own copy of the signed-in account; empty token until sign-in succeeds.
  ServerAccount serverAccount_;
  std::chrono::milliseconds firstRetryDelay_;
  std::chrono::milliseconds retryDelay_{0};
  // Lets a sign-in completion that runs after this object is gone do nothing.
  std::shared_ptr<LocalUser*> liveUser_;
  // Last: stopped (joined) first, while everything its jobs use is still alive.
  std::unique_ptr<ServiceWorker> worker_;
};

}  // namespace engine
