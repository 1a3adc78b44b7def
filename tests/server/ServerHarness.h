/*
 * Runs a game server inside the test process and talks to it over real HTTP. ServerHarness builds
 * the store that the Backend picks, gives it to a GameServer, binds the port and then serves on a
 * thread of its own until the harness is destroyed. Client sends blocking requests to that port,
 * or to a server in another process, and turns each reply into an Answer. Its token, once set,
 * goes along with every later request.
 */
#pragma once
// A game server on a free loopback port over either store, and a small JSON client for it.
#include "app/server/service/GameServer.h"
#include "app/server/service/RedisScoreStore.h"
#include "app/server/service/SqliteScoreStore.h"
#include "tests/support/RedisProcess.h"
#include "tests/support/TemporaryFolder.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <thread>

namespace server_testing {

using nlohmann::json;

struct Answer {
  int status = 0;
  json body;
};

class Client {
 public:
  // A server that accepts but does not answer fails the request after 5 seconds instead of hanging
  // the test.
  explicit Client(int port) : http_("127.0.0.1", port) { http_.set_read_timeout(5, 0); }

  void SetToken(std::string token) { token_ = std::move(token); }
  const std::string& Token() const { return token_; }

  Answer Send(const std::string& method, const std::string& path, const std::string& body = "",
              httplib::Headers headers = {}) {
    if (!token_.empty()) headers.emplace("Authorization", "Bearer " + token_);
    // Any method other than GET, POST and PUT goes out as DELETE, and the body is dropped for GET
    // and DELETE.
    httplib::Result result = method == "GET"    ? http_.Get(path.c_str(), headers)
                             : method == "POST" ? http_.Post(path.c_str(), headers, body, "application/json")
                             : method == "PUT"  ? http_.Put(path.c_str(), headers, body, "application/json")
                                                : http_.Delete(path.c_str(), headers);
    // No reply at all gives status 0 and a null body, so a loop waiting for 200 can simply try
    // again.
    if (!result) return {};
    // With exceptions off, a body that is not JSON becomes a discarded value and the status is
    // still reported.
    return {result->status, json::parse(result->body, nullptr, false)};
  }
  Answer Send(const std::string& method, const std::string& path, const json& body) {
    return Send(method, path, body.dump());
  }

  // Makes an account and keeps its token for the next requests.
  json SignUp(const std::string& alias) {
    Answer answer = Send("POST", "/v1/accounts", json{{"alias", alias}});
    // An object without a token clears the old one, so later requests go out unauthenticated.
    SetToken(answer.body.value("token", ""));
    return answer.body;
  }
  Answer Post(const std::string& board, std::int64_t value, const std::string& resultId) {
    return Send("POST", "/v1/leaderboards/" + board + "/scores", json{{"value", value}, {"resultId", resultId}});
  }

 private:
  httplib::Client http_;
  std::string token_;
};

enum class Backend { Sqlite, Redis };

// GoogleTest takes these as parameter names, so they may hold only letters, digits and
// underscores.
inline std::string BackendName(Backend backend) { return backend == Backend::Sqlite ? "Sqlite" : "Redis"; }

// Boards of both orders; the limits a test can cross.
inline server::BoardCatalogue TestBoards() {
  server::BoardCatalogue boards;
  boards.Add("Lap", {engine::LeaderboardOrder::LowerIsBetter, true});
  boards.Add("Speed", {engine::LeaderboardOrder::HigherIsBetter, false});
  boards.SetTopSpeedLimit(300);
  return boards;
}

class ServerHarness {
 public:
  explicit ServerHarness(Backend backend, server::ServerOptions options = Unlimited()) {
    if (backend == Backend::Redis) {
      redis_ = std::make_unique<testing_support::RedisProcess>();
      store_ = std::make_unique<server::RedisScoreStore>("127.0.0.1", redis_->Port());
    } else {
      store_ = std::make_unique<server::SqliteScoreStore>(folder_ / "server.db");
    }
    server_ = std::make_unique<server::GameServer>(*store_, TestBoards(), std::move(options));
    // Bound before the thread starts, so Port() is known on return and a throw leaves no running
    // thread behind.
    if (!server_->Bind()) throw std::runtime_error("cannot bind the test server");
    thread_ = std::thread([this] { server_->Run(); });
    // The listening socket is bound already; a first request just waits for the accept loop.
  }
  ~ServerHarness() {
    // Run must return before the join can finish.
    server_->Stop();
    thread_.join();
  }

  static server::ServerOptions Unlimited() {
    server::ServerOptions options;
    options.requestsPerSecondPerAccount = 0;
    options.requestsPerSecondPerAddress = 0;
    options.accountsPerMinutePerAddress = 100000;
    options.threads = 8;
    return options;
  }

  int Port() const { return server_->Port(); }
  Client NewClient() const { return Client(Port()); }
  // Null over SQLite.
  testing_support::RedisProcess* Redis() { return redis_.get(); }

 private:
  // Destroyed in reverse order: the server goes before its store, and the store before its Redis
  // and folder.
  testing_support::TemporaryFolder folder_;
  std::unique_ptr<testing_support::RedisProcess> redis_;
  std::unique_ptr<server::ScoreStore> store_;
  std::unique_ptr<server::GameServer> server_;
  std::thread thread_;
};

}  // namespace server_testing
