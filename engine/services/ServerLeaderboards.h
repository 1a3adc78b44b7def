#pragma once
// The connection to the game server (corsavia-server): an anonymous account made on the first
// sign-in, whose token is kept in a file of the data folder that only this user may read, and
// blocking calls for a worker thread. The game services and the cloud store share one, so that both
// use the same account; the callers put the answers on the main thread.
#include "engine/services/HttpClient.h"
#include "engine/services/Leaderboard.h"
#include "engine/services/PendingScores.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace engine {

struct ServerAccount {
  std::string playerId;
  std::string alias;
  std::string token;
};

struct ServerPostAnswer {
  bool acknowledged = false;  // the server holds the score (new best, kept or a repeat)
  bool refused = false;       // the server will never take it (unknown board, impossible value)
  std::string error;
};

class ServerLeaderboards {
 public:
  // `address` such as "http://127.0.0.1:8080"; `accountFile` holds the account between runs.
  ServerLeaderboards(std::string address, std::filesystem::path accountFile);

  const std::string& Address() const { return address_; }

  // Signs in with the stored account, or makes one. Empty on success, else why not. Thread-safe:
  // once signed in, later calls answer the same account without asking the server.
  std::string SignIn(const std::string& alias, ServerAccount* account);

  // One exchange on the signed-in account's behalf (a path such as "/v1/cloud").
  HttpAnswer Send(const ServerAccount& account, const std::string& method, const std::string& path,
                  const std::string& body = {});
  // Why an answer is not a success, in words for the log.
  static std::string Describe(const HttpAnswer& answer);

  ServerPostAnswer Post(const ServerAccount& account, const PendingScore& score);
  LeaderboardResult Top(const ServerAccount& account, const std::string& leaderboardId, int count);
  LeaderboardResult Around(const ServerAccount& account, const std::string& leaderboardId, int count);

 private:
  LeaderboardResult Scores(const ServerAccount& account, const std::string& path);
  bool ReadAccount(ServerAccount* account) const;
  bool WriteAccount(const ServerAccount& account) const;

  std::string address_;
  std::filesystem::path accountFile_;
  std::mutex mutex_;
  std::optional<ServerAccount> signedIn_;
};

}  // namespace engine
