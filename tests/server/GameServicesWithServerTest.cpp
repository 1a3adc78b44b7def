// The game's own services talking to the game server: sign-in with an account kept between runs,
// scores reaching the shared boards, and scores queued while the server is away, posted once it
// answers, never twice.
#include "engine/core/MainThreadQueue.h"
#include "engine/services/GameServices.h"
#include "tests/server/ServerHarness.h"
#include "tests/support/ReservedPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using server_testing::Backend;
using server_testing::ServerHarness;

// Runs the main thread's queue until `done` or a few seconds have passed.
template <typename Done>
bool PumpUntil(Done done) {
  // The deadline turns an answer that never comes into a failed check instead of a test that
  // hangs. A steady clock is not moved by changes to the system time.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < until) {
    // Callbacks waiting in the queue run here, on the test's own thread, so the helpers below must
    // pump after each request to see its answer.
    engine::MainThreadQueue::Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Work may have been queued after the last pass of the loop; this drain runs it, and `done` is
  // asked again so that an answer arriving at the deadline still counts.
  engine::MainThreadQueue::Drain();
  return done();
}

class GameServicesWithServerTest : public testing::TestWithParam<Backend> {
 protected:
  // The queue belongs to the process, not to a test, so callbacks left by an earlier test could
  // otherwise run in this one, after the locals they refer to are gone.
  void SetUp() override { engine::MainThreadQueue::Clear(); }

  // The files lie in the fixture's folder, so a second call within one test opens the same
  // database and account file, which is how the tests play a later run of one installation.
  std::unique_ptr<engine::GameServices> Services(const std::string& address, const std::string& alias = "Ana") {
    engine::GameServicesOptions options;
    options.databaseFile = folder_ / "services.db";
    options.serverAccountFile = folder_ / "server-account.json";
    options.playerAlias = alias;
    options.serverAddress = address;
    auto services = std::make_unique<engine::GameServices>(options);
    services->RegisterLeaderboard("Lap", engine::LeaderboardOrder::LowerIsBetter);
    return services;
  }

  static std::string Address(int port) { return "http://127.0.0.1:" + std::to_string(port); }

  static bool SignIn(engine::GameServices& services) {
    std::optional<bool> signedIn;
    services.Authenticate([&](bool success, const std::string&) { signedIn = success; });
    // The order matters: `signedIn` is only read once the pump reports that it holds a value, and
    // a timeout counts as a failed sign-in.
    return PumpUntil([&] { return signedIn.has_value(); }) && *signedIn;
  }

  static std::pair<bool, std::string> Report(engine::GameServices& services, std::int64_t value) {
    std::optional<std::pair<bool, std::string>> answer;
    services.ReportScore("Lap", value, [&](bool success, const std::string& error) { answer.emplace(success, error); });
    PumpUntil([&] { return answer.has_value(); });
    // A timeout gives a failure with its own text, so it cannot be taken for an answer from the
    // services.
    return answer.value_or(std::pair{false, "no answer"});
  }

  static engine::LeaderboardResult Top(engine::GameServices& services) {
    std::optional<engine::LeaderboardResult> result;
    services.LoadTopScores("Lap", 6, [&](const engine::LeaderboardResult& r) { result = r; });
    PumpUntil([&] { return result.has_value(); });
    return result.value_or(engine::LeaderboardResult{});
  }

  testing_support::TemporaryFolder folder_;
};

TEST_P(GameServicesWithServerTest, ScoresReachTheSharedBoardUnderTheSameAccountEveryRun) {
  ServerHarness harness(GetParam());
  std::string playerId;
  {
    // These services are destroyed at the end of the block, before `again` opens the same files;
    // only the id is carried out for comparison.
    auto services = Services(Address(harness.Port()));
    ASSERT_TRUE(SignIn(*services));
    playerId = services->LocalPlayer().id;
    EXPECT_EQ(Report(*services, 9000), (std::pair<bool, std::string>{true, ""}));
  }
  // Another player on the same server sees the score.
  testing_support::TemporaryFolder other;
  // Built by hand because Services() would use the first player's files, and with them the first
  // player's account.
  engine::GameServicesOptions options;
  options.databaseFile = other / "services.db";
  options.serverAccountFile = other / "server-account.json";
  options.playerAlias = "Bo";
  options.serverAddress = Address(harness.Port());
  engine::GameServices bo(options);
  bo.RegisterLeaderboard("Lap", engine::LeaderboardOrder::LowerIsBetter);
  ASSERT_TRUE(SignIn(bo));
  Report(bo, 8000);
  engine::LeaderboardResult top = Top(bo);
  ASSERT_TRUE(top.success) << top.error;
  ASSERT_EQ(top.scores.size(), 2u);
  EXPECT_EQ(top.scores[0].userAlias, "Bo");
  EXPECT_TRUE(top.scores[0].isLocalPlayer);
  EXPECT_EQ(top.scores[1].userAlias, "Ana");
  EXPECT_EQ(top.scores[1].value, 9000);

  // The next run of the first installation is the same account.
  auto again = Services(Address(harness.Port()));
  ASSERT_TRUE(SignIn(*again));
  EXPECT_EQ(again->LocalPlayer().id, playerId);
  // Bo's 8000 leads Ana's 9000, so a returning Ana is second; a new account would have no score
  // here.
  EXPECT_EQ(Top(*again).localUserScore->rank, 2);
}

TEST_P(GameServicesWithServerTest, ScoresReportedWhileTheServerIsAwayArePostedOnceWhenItAnswers) {
  const testing_support::ReservedPort reserved;
  // The port is chosen before any server exists, so that both runs can use one address and the
  // server can appear there later.
  const int port = reserved.Port();
  {
    // Nothing listens: sign-in fails, the game plays on, and the score waits.
    auto services = Services(Address(port));
    EXPECT_FALSE(SignIn(*services));
    // A queued report answers false, since nothing reached the server, but its text says the score
    // was kept.
    auto [posted, why] = Report(*services, 9100);
    EXPECT_FALSE(posted);
    EXPECT_NE(why.find("queued"), std::string::npos) << why;
    // The object dies with this block, so the waiting score can reach the next run only through
    // the files in the folder.
    EXPECT_EQ(services->PendingScoreCount(), 1u);
  }
  // A later run, with the server up: the queue empties at sign-in.
  server::ServerOptions options = ServerHarness::Unlimited();
  options.port = port;
  ServerHarness harness(GetParam(), options);
  auto services = Services(Address(port));
  ASSERT_TRUE(SignIn(*services));
  // Sign-in may answer before the queued posts are through; without this wait the count below
  // could be read too early.
  services->WaitForServer();
  EXPECT_EQ(services->PendingScoreCount(), 0u);
  engine::LeaderboardResult top = Top(*services);
  ASSERT_EQ(top.scores.size(), 1u);
  EXPECT_EQ(top.scores[0].value, 9100);
}

INSTANTIATE_TEST_SUITE_P(Stores, GameServicesWithServerTest, testing::Values(Backend::Sqlite, Backend::Redis),
                         [](const testing::TestParamInfo<Backend>& info) { return server_testing::BackendName(info.param); });

}  // namespace
