// Replays that a server had queued or running when it died are not lost with it: the server started
// again on the same store takes them over once the dead one's lease has run out, replays them, and
// every result leaves "verifying" for its verdict. Replays are done by a stand-in for the game whose
// replays the test can hold, so that the first server dies with all of them unfinished.
#include "tests/server/ServerHarness.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using server_testing::Backend;
using server_testing::json;
using testing_support::ChildProcess;

constexpr const char* kBoard = "ALDA_Race_CircuitA";

class PendingVerificationTest : public testing::TestWithParam<Backend> {
 protected:
  // A verifying server on the test's store; its port once it listens (0 when it does not).
  int StartServer(std::unique_ptr<ChildProcess>& server) {
    std::vector<std::string> arguments{"--port", "0", "--port-file", (folder_ / "port").string(), "--verify-with",
                                       CORSAVIA_REPLAY_STAND_IN, "--verify-threads", "1", "--verify-lease", "1",
                                       "--rate-account", "0", "--rate-address", "0"};
    if (GetParam() == Backend::Redis) {
      arguments.insert(arguments.end(), {"--backend", "redis", "--redis", "127.0.0.1:" + std::to_string(redis_->Port())});
    } else {
      arguments.insert(arguments.end(), {"--database", (folder_ / "server.db").string()});
    }
    std::filesystem::remove(folder_ / "port");
    server = std::make_unique<ChildProcess>(CORSAVIA_SERVER_PROGRAM, arguments);
    server->Start();
    return server->WaitForNumberIn(folder_ / "port", std::chrono::seconds(60));
  }

  // A run as the game posts it; the stand-in replays it to the value its tape holds.
  static json Post(std::int64_t value, std::int64_t replaysTo, const std::string& resultId) {
    return json{{"value", value},
                {"resultId", resultId},
                {"run", {{"challenge", kBoard}, {"car", "ALDA"}, {"seed", 7}, {"build", "stand-in 1"},
                         {"tape", std::to_string(replaysTo)}, {"frames", ""}, {"driver", "player"}}}};
  }

  void SetUp() override {
    if (GetParam() == Backend::Redis) redis_ = std::make_unique<testing_support::RedisProcess>();
  }

  testing_support::TemporaryFolder folder_;
  std::unique_ptr<testing_support::RedisProcess> redis_;
};

TEST_P(PendingVerificationTest, ReplaysLeftByAKilledServerAreDoneByTheServerStartedAgain) {
  // Runs replaying to their posted value, and one whose posted time is better than its replay.
  const struct {
    std::string resultId;
    std::int64_t value;
    std::int64_t replaysTo;
    std::string verdict;
  } runs[] = {
      {"pending-run-1", 6100, 6100, "ranked"},
      {"pending-run-2", 5900, 5900, "ranked"},
      {"pending-run-3", 5000, 5800, "refused"},
  };

  std::unique_ptr<ChildProcess> first;
  std::string token;
  {
    const testing_support::ScopedEnvironment hold("HOLD_REPLAYS", "1");
    const int port = StartServer(first);
    ASSERT_GT(port, 0);
    server_testing::Client client(port);
    for (int i = 0; i < 600 && client.Send("GET", "/health").status != 200; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    client.SignUp("Ana");
    token = client.Token();
    for (const auto& run : runs) {
      server_testing::Answer posted =
          client.Send("POST", std::string("/v1/leaderboards/") + kBoard + "/scores", Post(run.value, run.replaysTo, run.resultId));
      EXPECT_EQ(posted.status, 202) << posted.body.dump();
      EXPECT_EQ(posted.body["result"], "verifying");
    }
    // One replay is held running, the others wait behind it; then the server dies.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(client.Send("GET", "/v1/results/pending-run-1").body["status"], "verifying");
    first->Stop(SIGKILL);
  }

  std::unique_ptr<ChildProcess> second;
  const int port = StartServer(second);
  ASSERT_GT(port, 0);
  server_testing::Client client(port);
  client.SetToken(token);
  for (const auto& run : runs) {
    json status;
    for (int i = 0; i < 1200; ++i) {
      status = client.Send("GET", "/v1/results/" + run.resultId).body;
      if (status.is_object() && status.value("status", "") != "verifying" && status.contains("status")) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(status["status"], run.verdict) << run.resultId << ": " << status.dump();
  }
  json top = client.Send("GET", std::string("/v1/leaderboards/") + kBoard + "/top").body;
  ASSERT_EQ(top["scores"].size(), 1u) << top.dump();
  EXPECT_EQ(top["scores"][0]["value"], 5900);  // the refused faster time is not on the board
}

INSTANTIATE_TEST_SUITE_P(Stores, PendingVerificationTest, testing::Values(Backend::Sqlite, Backend::Redis),
                         [](const testing::TestParamInfo<Backend>& info) { return server_testing::BackendName(info.param); });

}  // namespace
