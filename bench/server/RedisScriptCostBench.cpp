// What one score post and one board query cost Redis, in instructions counted by callgrind: unlike
// the load test's throughput and CPU time, the count does not move with whatever else the machine
// runs. Redis runs under valgrind with the append-only file written through; the game server's own
// store posts and queries the load test's mix (512 players on 6 boards, filled first) from many
// threads at once, so Redis batches them as it does under the load test.
#include "app/server/service/RedisScoreStore.h"
#include "tests/support/RedisProcess.h"
#include "tests/support/TemporaryFolder.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kPlayers = 512;
constexpr int kThreads = 32;
constexpr int kFillPosts = 10000;
constexpr int kPosts = 4000;
constexpr int kQueries = 500;
const char* const kBoards[] = {"BREN_Race_CircuitB", "IVRA_Delivery_CircuitB", "JOLT_Delivery_Coast",
                               "JOLT_Race_CircuitC", "ALDA_TimeAttack_CircuitB", "OSKA_TimeAttack_CircuitA"};

bool Found(const char* program) { return std::system(fmt::format("command -v {} > /dev/null", program).c_str()) == 0; }

// Runs `work` on kThreads threads, each given its thread number.
template <typename Work>
void OnThreads(Work work) {
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back([&, t] { work(t); });
  for (std::thread& thread : threads) thread.join();
}

// Sends callgrind a command ("-z" zero the counts, "-d" dump them) and keeps Redis busy until it is
// taken: valgrind looks at its commands only while the program runs.
void Tell(pid_t redis, const char* what, server::RedisPool& pool) {
  const pid_t control = ::fork();
  if (control == 0) {
    const std::string pid = std::to_string(redis);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::execlp("callgrind_control", "callgrind_control", what, pid.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(control, &status, WNOHANG) == 0) {
    pool.Command({"PING"});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The instructions counted since the last zeroing, from the dump callgrind writes into `folder`.
double DumpedInstructions(pid_t redis, server::RedisPool& pool, const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind("callgrind.out.", 0) == 0) std::filesystem::remove(entry.path());
  }
  Tell(redis, "-d", pool);
  for (int wait = 0; wait < 500; ++wait) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().filename().string().rfind("callgrind.out.", 0) != 0) continue;
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) {
        if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0) return std::atof(line.c_str() + line.find(':') + 1);
      }
    }
    pool.Command({"PING"});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

// Scripts Redis has run so far (INFO commandstats).
double ScriptCalls(server::RedisPool& pool) {
  const std::string info = pool.Command({"INFO", "commandstats"}).Text();
  double calls = 0;
  for (const char* script : {"cmdstat_evalsha:calls=", "cmdstat_eval:calls="}) {
    if (const std::size_t at = info.find(script); at != std::string::npos) calls += std::atof(info.c_str() + at + std::strlen(script));
  }
  return calls;
}

void BM_RedisInstructionsPerPostAndQuery(benchmark::State& state) {
  if (!Found("valgrind") || !Found("callgrind_control")) {
    state.SkipWithError("counting Redis's instructions needs valgrind (apt-get install valgrind)");
    return;
  }
  testing_support::TemporaryFolder folder;
  testing_support::RedisProcess redis(
      {"valgrind", "--tool=callgrind", "--callgrind-out-file=" + (folder / "callgrind.out").string()});
  if (!redis.IsRunning()) {
    state.SkipWithError("Redis did not start under valgrind");
    return;
  }
  server::RedisScoreStore store("127.0.0.1", redis.Port());
  server::RedisPool control("127.0.0.1", redis.Port(), std::chrono::milliseconds(60000), 1);
  std::vector<std::string> players;
  for (int i = 0; i < kPlayers; ++i) {
    players.push_back(fmt::format("{:032x}", i * 2654435761u));
    store.CreateAccount({players.back(), "Load" + std::to_string(i), false}, fmt::format("{:064x}", i));
  }
  std::atomic<long> next{0};
  auto post = [&](std::mt19937& random) {
    store.PostScore(kBoards[random() % std::size(kBoards)], engine::LeaderboardOrder::LowerIsBetter,
                    players[random() % players.size()], 3000 + random() % 20000, "load-" + std::to_string(next++));
  };
  OnThreads([&](int t) {
    std::mt19937 random(static_cast<unsigned>(t));
    for (int i = 0; i < kFillPosts / kThreads; ++i) post(random);
  });

  for (auto _ : state) {
    Tell(redis.Pid(), "-z", control);
    const double scriptsBefore = ScriptCalls(control);
    OnThreads([&](int t) {
      std::mt19937 random(static_cast<unsigned>(100 + t));
      for (int i = 0; i < kPosts / kThreads; ++i) post(random);
    });
    // Posts arriving together share a script call, which this count includes: say how many did.
    const double postScripts = ScriptCalls(control) - scriptsBefore;
    const double posts = DumpedInstructions(redis.Pid(), control, folder.Path());
    Tell(redis.Pid(), "-z", control);
    OnThreads([&](int t) {
      std::mt19937 random(static_cast<unsigned>(200 + t));
      for (int i = 0; i < kQueries / kThreads; ++i) {
        store.View(kBoards[random() % std::size(kBoards)], engine::LeaderboardOrder::LowerIsBetter,
                   players[random() % players.size()], true, 3);
      }
    });
    const double queries = DumpedInstructions(redis.Pid(), control, folder.Path());
    const double perPost = posts / (kPosts / kThreads * kThreads);
    const double perQuery = queries / (kQueries / kThreads * kThreads);
    state.counters["redis_instructions_per_post"] = perPost;
    state.counters["redis_instructions_per_query"] = perQuery;
    const double postsPerScript = postScripts > 0 ? (kPosts / kThreads * kThreads) / postScripts : 0;
    state.counters["posts_per_script"] = postsPerScript;
    std::printf("Redis (user space, counted by callgrind): %.1fk instructions per score post (%.1f posts per script "
                "call), %.1fk per board query (%d players on %zu boards, %d threads)\n",
                perPost / 1000, postsPerScript, perQuery / 1000, kPlayers, std::size(kBoards), kThreads);
  }
}
BENCHMARK(BM_RedisInstructionsPerPostAndQuery)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
