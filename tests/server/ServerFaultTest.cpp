// Faults under load: players on two server processes sharing one Redis keep racing while one server
// is killed and Redis crashes and comes back. Every score a client saw acknowledged is on the boards,
// every queued score arrives, and none arrives twice.
#include "engine/core/MainThreadQueue.h"
#include "engine/services/GameServices.h"
#include "tests/server/ServerHarness.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ReservedPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using testing_support::ChildProcess;

constexpr int kPlayersPerServer = 4;
constexpr int kRounds = 18;

// A server process on `port` (0: one the kernel picks), which it tells through `portFile`.
std::unique_ptr<ChildProcess> ServerOn(int port, int redisPort, const std::filesystem::path& portFile) {
  std::filesystem::remove(portFile);
  auto server = std::make_unique<ChildProcess>(
      CORSAVIA_SERVER_PROGRAM,
      std::vector<std::string>{"--backend", "redis", "--redis", "127.0.0.1:" + std::to_string(redisPort), "--port",
                               std::to_string(port), "--port-file", portFile.string(), "--rate-account", "0",
                               "--rate-address", "0", "--accounts-per-minute", "100000", "--threads", "8"});
  server->Start();
  return server;
}

bool Answers(int port) {
  httplib::Client client("127.0.0.1", port);
  auto answer = client.Get("/health");
  return answer && answer->status == 200;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30)) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < until) {
    engine::MainThreadQueue::Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  engine::MainThreadQueue::Drain();
  return done();
}

struct Player {
  testing_support::TemporaryFolder folder;
  std::unique_ptr<engine::GameServices> services;
  std::int64_t lastValue = 0;
  int acknowledged = 0;
  int answered = 0;
};

TEST(ServerFaultTest, AKilledServerAndACrashedRedisLoseNoAcknowledgedScoreAndPostNoneTwice) {
  engine::MainThreadQueue::Clear();
  testing_support::RedisProcess redis;
  testing_support::TemporaryFolder folder;
  std::unique_ptr<ChildProcess> servers[2] = {ServerOn(0, redis.Port(), folder / "port0"),
                                              ServerOn(0, redis.Port(), folder / "port1")};
  const int ports[2] = {servers[0]->WaitForNumberIn(folder / "port0", std::chrono::seconds(60)),
                          servers[1]->WaitForNumberIn(folder / "port1", std::chrono::seconds(60))};
  ASSERT_GT(ports[0], 0);
  ASSERT_GT(ports[1], 0);
  // The killed server comes back on its port, which no other program may take while it is down.
  const testing_support::ReservedPort keptForTheRestart(ports[0]);
  ASSERT_TRUE(WaitUntil([&] { return Answers(ports[0]) && Answers(ports[1]); }));

  std::vector<std::unique_ptr<Player>> players;
  for (int i = 0; i < 2 * kPlayersPerServer; ++i) {
    auto player = std::make_unique<Player>();
    engine::GameServicesOptions options;
    options.databaseFile = player->folder / "services.db";
    options.serverAccountFile = player->folder / "server-account.json";
    options.playerAlias = "P" + std::to_string(i);
    options.serverAddress = "http://127.0.0.1:" + std::to_string(ports[i % 2]);
    options.serverRetryDelay = std::chrono::milliseconds(50);
    player->services = std::make_unique<engine::GameServices>(options);
    player->services->RegisterLeaderboard("ALDA_Race_CircuitA", engine::LeaderboardOrder::LowerIsBetter);
    bool signedIn = false;
    player->services->Authenticate([&](bool success, const std::string&) { signedIn = success; });
    ASSERT_TRUE(WaitUntil([&] { return signedIn; }));
    players.push_back(std::move(player));
  }

  for (int round = 0; round < kRounds; ++round) {
    if (round == 4) servers[0]->Stop(SIGKILL);
    if (round == 8) redis.Stop(SIGKILL);
    if (round == 10) {
      ASSERT_TRUE(redis.Start());
    }
    if (round == 12) {
      // Its players' next reports find it up: a client backs off twice as long after each failed post,
      // and one whose last reports all met a server still starting would next retry long after this test.
      servers[0] = ServerOn(ports[0], redis.Port(), folder / "port0");
      ASSERT_TRUE(WaitUntil([&] { return Answers(ports[0]); }));
    }
    for (auto& player : players) {
      // Each run is faster than the last, so every score that arrives moves the player's best.
      player->lastValue = 20000 - 100 * round;
      player->services->ReportScore("ALDA_Race_CircuitA", player->lastValue, [p = player.get()](bool success, const std::string&) {
        ++p->answered;
        if (success) ++p->acknowledged;
      });
    }
    ASSERT_TRUE(WaitUntil([&] {
      for (auto& player : players) {
        if (player->answered <= round) return false;
      }
      return true;
    }));
  }

  // The queues empty by themselves once both servers and Redis answer again.
  ASSERT_TRUE(WaitUntil([&] {
    for (auto& player : players) {
      if (player->services->PendingScoreCount() != 0) return false;
    }
    return true;
  }));

  int acknowledged = 0;
  for (auto& player : players) {
    player->services->WaitForServer();
    acknowledged += player->acknowledged;
    std::optional<engine::LeaderboardResult> top;
    player->services->LoadTopScores("ALDA_Race_CircuitA", 100, [&](const engine::LeaderboardResult& r) { top = r; });
    ASSERT_TRUE(WaitUntil([&] { return top.has_value(); }));
    ASSERT_TRUE(top->localUserScore.has_value()) << top->error;
    EXPECT_EQ(top->localUserScore->value, player->lastValue);
  }
  // Some posts met a dead server or Redis and were queued; the rest were acknowledged at once.
  EXPECT_LT(acknowledged, 2 * kPlayersPerServer * kRounds);
  EXPECT_GT(acknowledged, 0);

  // Each result id is stored once: every score arrived exactly once, retries included.
  server::RedisPool pool("127.0.0.1", redis.Port());
  EXPECT_EQ(pool.Command({"KEYS", "corsavia:result:*"}).Size(), std::size_t(2 * kPlayersPerServer * kRounds));
}

}  // namespace
