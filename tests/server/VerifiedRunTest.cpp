// A real run posted to a server that replays runs: the game's own score is verified and ranked; the
// same run posted with its value edited is refused, and one recorded by another build is held
// unranked. Runs are made with frames as uneven as in a window on a busy machine, and replayed
// headless at the loop's own steady pace; a run driven through the player's controls (a robot
// player on the keys: the car is set up for a player, not for the AI) replays to its value as well.
#include "tests/server/ServerHarness.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using server_testing::json;

std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The game's standard output of a whole autoplay session (with a game server when one is named).
// A session that prints no leaderboard line brings its exit status and its log's tail along, so a
// failure on a busy machine says why the game stopped.
std::string Autoplay(const std::string& server, const std::filesystem::path& dataDir, const std::string& arguments) {
  const std::filesystem::path log = dataDir.string() + ".stderr";
  const std::string command = (server.empty() ? "" : "CORSAVIA_SERVER=" + server + " ") + CORSAVIA_GAME_PROGRAM +
                              " --autoplay --challenge ALDA_Race_CircuitA " + arguments + " --data-dir " +
                              dataDir.string() + " 2>" + log.string();
  std::string output;
  int status = -1;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    status = ::pclose(pipe);
  }
  if (output.find("LEADERBOARD ") == std::string::npos) {
    const std::string errors = Slurp(log);
    output += "\n[exit status " + std::to_string(status) + "; log tail]\n" +
              errors.substr(errors.size() > 4000 ? errors.size() - 4000 : 0);
  }
  return output;
}

std::int64_t LeaderboardValue(const std::string& output) {
  const std::string prefix = "LEADERBOARD challenge=ALDA_Race_CircuitA value=";
  const std::size_t at = output.find(prefix);
  return at == std::string::npos ? -1 : std::stoll(output.substr(at + prefix.size()));
}

// Polls the result's status until the replay has decided (a replay under the sanitizers on a busy
// machine takes minutes).
json StatusOnceDecided(server_testing::Client& client, const std::string& resultId) {
  for (int i = 0; i < 4800; ++i) {
    server_testing::Answer answer = client.Send("GET", "/v1/results/" + resultId);
    if (answer.status == 200 && answer.body["status"] != "verifying") return answer.body;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return json{{"status", "still verifying"}};
}

TEST(VerifiedRunTest, ARealRunIsRankedAndTheSameRunWithAnEditedTimeIsRefused) {
  testing_support::TemporaryFolder folder;
  testing_support::ChildProcess server(
      CORSAVIA_SERVER_PROGRAM,
      {"--database", (folder / "server.db").string(), "--port", "0", "--port-file", (folder / "port").string(),
       "--verify-with", CORSAVIA_GAME_PROGRAM, "--verify-timeout", "450", "--rate-account", "0", "--rate-address", "0"});
  server.Start();
  const int port = server.WaitForNumberIn(folder / "port", std::chrono::seconds(60));
  ASSERT_GT(port, 0);
  server_testing::Client client(port);
  for (int i = 0; i < 300 && client.Send("GET", "/health").status != 200; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }

  const std::string output = Autoplay("http://127.0.0.1:" + std::to_string(port), folder / "game", "--uneven-frames 7");
  const std::int64_t value = LeaderboardValue(output);
  ASSERT_GT(value, 3000) << output;

  // The game posted its score with the run; once replayed, it is on the board.
  json top;
  for (int i = 0; i < 4800; ++i) {
    top = client.Send("GET", "/v1/leaderboards/ALDA_Race_CircuitA/top").body;
    if (top.is_object() && !top["scores"].empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(top["scores"].size(), 1u) << top.dump();
  EXPECT_EQ(top["scores"][0]["value"], value);

  // Someone takes that run and claims a faster time with it.
  json run = json::parse(Slurp(folder / "game" / "last-run.json"), nullptr, false);
  ASSERT_TRUE(run.is_object());
  EXPECT_EQ(run["driver"], "ai");
  EXPECT_FALSE(run["frames"].get<std::string>().empty());
  client.SignUp("Cheat");
  server_testing::Answer edited = client.Send("POST", "/v1/leaderboards/ALDA_Race_CircuitA/scores",
                                              json{{"value", value - 100}, {"resultId", "edited-run-1"}, {"run", run}});
  EXPECT_EQ(edited.status, 202);
  json verdict = StatusOnceDecided(client, "edited-run-1");
  EXPECT_EQ(verdict["status"], "refused");
  EXPECT_EQ(verdict["reason"], "the replay gives " + std::to_string(value) + ", not " + std::to_string(value - 100));

  // A run from another build cannot be replayed here: held, not ranked and not refused.
  run["build"] = "corsavia 0.0.1+somewhere-else";
  server_testing::Answer other = client.Send("POST", "/v1/leaderboards/ALDA_Race_CircuitA/scores",
                                             json{{"value", value}, {"resultId", "other-build-1"}, {"run", run}});
  EXPECT_EQ(other.status, 202);
  EXPECT_EQ(other.body["result"], "held");
  EXPECT_EQ(client.Send("GET", "/v1/leaderboards/ALDA_Race_CircuitA/top").body["scores"].size(), 1u);
}

// A headless session plays its frames far faster than a busy server answers: a server that stops
// answering for a few seconds while the game starts (frozen, as under a heavy load) must not end the
// session, however many frames the game plays meanwhile.
TEST(VerifiedRunTest, ASessionWaitsForAServerThatAnswersLate) {
  testing_support::TemporaryFolder folder;
  testing_support::ChildProcess server(CORSAVIA_SERVER_PROGRAM,
                                       {"--database", (folder / "server.db").string(), "--port", "0", "--port-file",
                                        (folder / "port").string(), "--rate-account", "0", "--rate-address", "0"});
  server.Start();
  const int port = server.WaitForNumberIn(folder / "port", std::chrono::seconds(60));
  ASSERT_GT(port, 0);
  std::thread freezer([&server] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(server.Pid(), SIGSTOP);
    std::this_thread::sleep_for(std::chrono::seconds(4));
    ::kill(server.Pid(), SIGCONT);
  });
  const std::string output = Autoplay("http://127.0.0.1:" + std::to_string(port), folder / "game", "--uneven-frames 7");
  freezer.join();
  EXPECT_GT(LeaderboardValue(output), 3000) << output;
}

TEST(VerifiedRunTest, ARunThroughThePlayersControlsAtUnevenFramesReplaysToItsValue) {
  testing_support::TemporaryFolder folder;
  const std::int64_t value = LeaderboardValue(Autoplay("", folder / "game", "--driver keys --uneven-frames 11"));
  ASSERT_GT(value, 3000);
  json run = json::parse(Slurp(folder / "game" / "last-run.json"), nullptr, false);
  ASSERT_TRUE(run.is_object());
  EXPECT_EQ(run["driver"], "player");
  std::ofstream(folder / "run.json") << run.dump();
  // As the server replays it: headless, steady frames, no robot on the controls.
  const std::string replayed =
      Autoplay("", folder / "replay", "--car " + run["car"].get<std::string>() + " --replay " + (folder / "run.json").string());
  EXPECT_EQ(LeaderboardValue(replayed), value) << replayed;
}

}  // namespace
