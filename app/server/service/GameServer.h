#pragma once
// The game server's HTTP API, in JSON:
//   POST   /v1/accounts                      {"alias"}            → {"playerId", "token", "alias"}
//   GET    /v1/me                             (token)              → {"playerId", "alias", "privacy"}
//   PUT    /v1/me                             {"alias"?, "privacy"?}
//   POST   /v1/leaderboards/BOARD/scores      {"value", "resultId", "run"?} → {"result", "best", "rank"}
//   GET    /v1/results/RESULT_ID              (token) what became of a result whose run is replayed
//   GET    /v1/leaderboards/BOARD/top?count=N                      → {"scores": [...], "localUserScore"?}
//   GET    /v1/leaderboards/BOARD/around?count=N (token)
//   GET    /v1/cloud, PUT /v1/cloud {"values": {key: text}}, DELETE /v1/cloud/KEY (token)
//   GET    /v1/settings                       the remote settings document
//   GET    /json                              the caller's country: {"status", "countryCode", "query"}
//   GET    /health
// The token travels as "Authorization: Bearer TOKEN" and names the account every write goes to, so a
// player can post only to their own account. Tokens, bodies and addresses of callers are never logged.
//
// With a run verifier, a score is ranked only once the server has replayed its run (the game's
// inputs, seed and build, posted as "run") and found the same value: the post answers 202 with
// "verifying", and GET /v1/results/ID tells the outcome. A score without a run, or recorded by another
// build than the verifier's, is held unranked with the reason; one whose replay differs is refused.
#include "app/server/service/BoardCatalogue.h"
#include "app/server/service/GeoTable.h"
#include "app/server/service/RateLimiter.h"
#include "app/server/service/RunVerifier.h"
#include "app/server/service/ScoreStore.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace server {

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 0;  // 0: any free port (see GameServer::Port)
  int threads = 32;
  std::size_t maxBodyBytes = 512 * 1024;  // a recorded run of a long race fits
  double requestsPerSecondPerAccount = 20;
  double burstPerAccount = 40;
  double requestsPerSecondPerAddress = 200;
  double burstPerAddress = 400;
  double accountsPerMinutePerAddress = 10;
  // How long a server's queued replays stay its own without it saying it is alive; after that (it
  // stopped or died) another server, or this one started again, replays them.
  std::chrono::seconds verifyLease{30};
  std::string remoteSettings = "{}";  // the document served at /v1/settings
  GeoTable geo;
  TrustedProxies proxies;
};

class GameServer {
 public:
  // `verifier` may be null: scores are then ranked as they come.
  GameServer(ScoreStore& store, BoardCatalogue boards, ServerOptions options, RunVerifier* verifier = nullptr);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Binds the address; false when it cannot. Then Run() serves until Stop().
  bool Bind();
  int Port() const { return port_; }
  void Run();
  void Stop();

 private:
  void Routes();
  std::string ClientAddress(const httplib::Request& request) const;
  // The player whose token the request carries, or nothing (and a 401 written).
  std::optional<std::string> Authenticate(const httplib::Request& request, httplib::Response& response);
  bool Admit(const std::string& key, RateLimiter& limiter, httplib::Response& response);

  void CreateAccount(const httplib::Request& request, httplib::Response& response);
  void GetMe(const httplib::Request& request, httplib::Response& response);
  void PutMe(const httplib::Request& request, httplib::Response& response);
  void PostScore(const httplib::Request& request, httplib::Response& response);
  // The verifier's part of a post: held, refused or queued for a replay.
  void PostRunToVerify(const std::string& player, const std::string& board, std::int64_t value,
                       const std::string& resultId, const nlohmann::json& body, httplib::Response& response);
  // Replays the run; its verdict ranks, refuses or holds the score and ends its pending record.
  void Verify(RunToVerify run);
  // While the server runs: says it is alive, and takes over the replays of servers that are not.
  void KeepPendingRuns();
  void GetResult(const httplib::Request& request, httplib::Response& response);
  void GetScores(const httplib::Request& request, httplib::Response& response, bool around);
  void GetCloud(const httplib::Request& request, httplib::Response& response);
  void PutCloud(const httplib::Request& request, httplib::Response& response);
  void DeleteCloud(const httplib::Request& request, httplib::Response& response);
  void GetCountry(const httplib::Request& request, httplib::Response& response);

  ScoreStore& store_;
  BoardCatalogue boards_;
  RunVerifier* verifier_;
  ServerOptions options_;
  std::unique_ptr<httplib::Server> http_;
  int listeningSocket_ = -1;
  int port_ = 0;
  RateLimiter perAccount_;
  RateLimiter perAddress_;
  RateLimiter accountsPerAddress_;
  // Token hash → player: tokens never change owner, so the lookup is kept after the first request.
  std::mutex tokenCacheMutex_;
  std::unordered_map<std::string, std::string> tokenCache_;
  // This process, among the servers sharing the store (a new name at every start).
  std::string serverId_;
  std::mutex keeperMutex_;
  std::condition_variable keeperWake_;
  bool keeperStopping_ = false;
};

}  // namespace server
