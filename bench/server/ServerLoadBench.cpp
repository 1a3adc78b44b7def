// Load on the game server as it runs at scale: two server processes sharing one Redis (append-only
// file written through before each answer), many clients on loopback posting scores (and some reading
// boards) over kept-alive connections, for a bounded time and count. Prints throughput and latency
// percentiles with the machine's load, and the CPU time each process spent per post, which does not
// depend on what else the machine runs. Meanwhile a third server on the same Redis is posted real
// runs (one recorded by the game's autoplay first) and replays them: the rate of its verdicts is
// printed too.
#include "app/server/service/RedisConnection.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RedisProcess.h"
#include "tests/support/TemporaryFolder.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using nlohmann::json;
using testing_support::ChildProcess;

constexpr int kServers = 2;
// Each server answers a kept-alive connection on a thread of its own, so it has more threads than
// clients. Many clients matter with the append-only file written through: Redis writes every change
// of one pass of its event loop with one flush to the disk, so the more posts arrive together, the
// fewer flushes a post waits for.
constexpr int kClients = 256;
constexpr int kServerThreads = 160;
constexpr int kAccounts = 512;
constexpr double kSeconds = 5.0;
constexpr long kMaxRequests = 1000000;
constexpr int kRunsToVerify = 24;
constexpr int kReplayThreads = 4;
constexpr const char* kRunBoard = "ALDA_Race_CircuitA";
const char* const kBoards[] = {"BREN_Race_CircuitB", "IVRA_Delivery_CircuitB", "JOLT_Delivery_Coast",
                               "JOLT_Race_CircuitC", "ALDA_TimeAttack_CircuitB", "OSKA_TimeAttack_CircuitA"};

double Percentile(std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(p * static_cast<double>(sorted.size())))];
}

// User and system CPU seconds a process has used so far.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double ticks = 0;
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  for (int index = 3; index <= 15 && fields >> field; ++index) {
    if (index >= 14) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Times a process's threads have gone to sleep waiting (for a socket, a lock, an answer) so far: the
// sleeps per request say how much waking a request costs the server, whatever the machine's load.
double VoluntarySwitches(pid_t pid) {
  double total = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream in(task.path() / "status");
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::atof(line.c_str() + line.find(':') + 1);
    }
  }
  return total;
}

// Microseconds Redis has spent running commands so far, and the scripts it has run (INFO
// commandstats, summed over commands).
struct RedisCommandTotals {
  double microseconds = 0;
  double scripts = 0;
};
RedisCommandTotals RedisCommands(int port) {
  server::RedisPool pool("127.0.0.1", port);
  const std::string info = pool.Command({"INFO", "commandstats"}).Text();
  RedisCommandTotals totals;
  for (std::size_t at = info.find(",usec="); at != std::string::npos; at = info.find(",usec=", at + 1)) {
    totals.microseconds += std::atof(info.c_str() + at + 6);
  }
  for (const char* script : {"cmdstat_evalsha:calls=", "cmdstat_eval:calls="}) {
    if (const std::size_t at = info.find(script); at != std::string::npos) {
      totals.scripts += std::atof(info.c_str() + at + std::strlen(script));
    }
  }
  return totals;
}

// Redis's slowest flush to the disk in each second since the last call, in milliseconds (its latency
// monitor keeps the worst of each second above 1 ms): what a post waits for at worst besides the
// commands before it.
std::vector<double> SlowestFlushEachSecond(int port) {
  server::RedisPool pool("127.0.0.1", port);
  const server::RedisReply history = pool.Command({"LATENCY", "HISTORY", "aof-fsync-always"});
  std::vector<double> slowest;
  for (std::size_t i = 0; i < history.Size(); ++i) {
    if (history.Element(i).Size() == 2) slowest.push_back(static_cast<double>(history.Element(i).Element(1).Integer()));
  }
  pool.Command({"CONFIG", "SET", "latency-monitor-threshold", "1"});
  pool.Command({"LATENCY", "RESET"});
  return slowest;
}

// A run of the game's own, recorded by an autoplay race in `folder`: {} when none could be made.
json RecordRun(const std::filesystem::path& folder) {
  const std::string command = std::string(CORSAVIA_GAME_PROGRAM) + " --autoplay --challenge " + kRunBoard +
                              " --data-dir " + (folder / "game").string() + " > /dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return {};
  std::ifstream in(folder / "game" / "last-run.json");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  json run = json::parse(text, nullptr, false);
  return run.is_object() ? run : json{};
}

// The leaderboard value the autoplay race's run is worth: its replay must give it.
std::int64_t RunValue(const std::filesystem::path& folder, const json& run) {
  std::ofstream(folder / "replay.json") << run.dump();
  const std::string command = std::string(CORSAVIA_GAME_PROGRAM) + " --autoplay --challenge " + kRunBoard + " --car " +
                              run.value("car", "") + " --replay " + (folder / "replay.json").string() + " --data-dir " +
                              (folder / "replay").string() + " 2>/dev/null";
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    ::pclose(pipe);
  }
  const std::string prefix = std::string("LEADERBOARD challenge=") + kRunBoard + " value=";
  const std::size_t at = output.find(prefix);
  return at == std::string::npos ? 0 : std::atoll(output.c_str() + at + prefix.size());
}

void BM_ScorePostsTwoServersOneRedis(benchmark::State& state) {
  testing_support::TemporaryFolder folder;
  testing_support::RedisProcess redis;
  std::vector<std::unique_ptr<ChildProcess>> servers;
  std::vector<int> ports;
  for (int i = 0; i < kServers; ++i) {
    const std::string portFile = (folder / ("port" + std::to_string(i))).string();
    servers.push_back(std::make_unique<ChildProcess>(
        CORSAVIA_SERVER_PROGRAM,
        std::vector<std::string>{"--backend", "redis", "--redis", "127.0.0.1:" + std::to_string(redis.Port()),
                                 "--port", "0", "--port-file", portFile, "--threads", std::to_string(kServerThreads),
                                 "--rate-account", "0", "--rate-address", "0", "--accounts-per-minute", "1000000"}));
    servers.back()->Start();
    ports.push_back(servers.back()->WaitForNumberIn(portFile, std::chrono::seconds(30)));
    if (ports.back() == 0) {
      state.SkipWithError("a server did not start");
      return;
    }
  }

  const json run = RecordRun(folder.Path());
  const std::int64_t runValue = run.empty() ? 0 : RunValue(folder.Path(), run);
  if (runValue == 0) std::fprintf(stderr, "no run of the game could be recorded: no replays are measured\n");
  const std::string verifyPortFile = (folder / "verify-port").string();
  ChildProcess verifying(CORSAVIA_SERVER_PROGRAM,
                         {"--backend", "redis", "--redis", "127.0.0.1:" + std::to_string(redis.Port()), "--port", "0",
                          "--port-file", verifyPortFile, "--verify-with", CORSAVIA_GAME_PROGRAM, "--verify-threads",
                          std::to_string(kReplayThreads), "--rate-account", "0", "--rate-address", "0"});
  verifying.Start();
  const int verifyPort = verifying.WaitForNumberIn(verifyPortFile, std::chrono::seconds(60));

  std::vector<std::string> tokens;
  {
    httplib::Client client("127.0.0.1", ports[0]);
    for (int i = 0; i < kAccounts; ++i) {
      auto answer = client.Post("/v1/accounts", json{{"alias", "Load" + std::to_string(i)}}.dump(), "application/json");
      if (!answer || answer->status != 201) {
        state.SkipWithError("cannot make the accounts");
        return;
      }
      tokens.push_back(json::parse(answer->body)["token"]);
    }
  }

  for (auto _ : state) {
    std::atomic<long> issued{0};
    std::atomic<long> failed{0};
    std::atomic<int> connected{0};
    std::atomic<bool> go{false};
    std::vector<std::vector<double>> postLatency(kClients), queryLatency(kClients);
    std::chrono::steady_clock::time_point until;
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
      clients.emplace_back([&, c] {
        httplib::Client client("127.0.0.1", ports[c % kServers]);
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        // Every client is connected before the clock starts: the figure is of posts, not of connecting.
        client.Get("/health");
        ++connected;
        while (!go.load()) std::this_thread::yield();
        std::mt19937 random(static_cast<unsigned>(c));
        long n = 0;
        while (std::chrono::steady_clock::now() < until && issued.fetch_add(1) < kMaxRequests) {
          const std::string& token = tokens[random() % tokens.size()];
          const httplib::Headers headers{{"Authorization", "Bearer " + token}};
          const std::string board = kBoards[random() % std::size(kBoards)];
          const bool query = ++n % 10 == 0;
          const auto sent = std::chrono::steady_clock::now();
          httplib::Result result =
              query ? client.Get(("/v1/leaderboards/" + board + "/around?count=3").c_str(), headers)
                    : client.Post(("/v1/leaderboards/" + board + "/scores").c_str(), headers,
                                  json{{"value", 3000 + random() % 20000},
                                       {"resultId", "load-" + std::to_string(c) + "-" + std::to_string(n)}}
                                      .dump(),
                                  "application/json");
          const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
          if (!result || result->status != 200) {
            if (failed++ == 0) {
              std::fprintf(stderr, "first failure: %s\n",
                           result ? std::to_string(result->status).c_str() : httplib::to_string(result.error()).c_str());
            }
          }
          (query ? queryLatency : postLatency)[c].push_back(ms);
        }
      });
    }
    // Real runs, spread over the load, each to be replayed by the verifying server.
    std::vector<std::string> runIds;
    std::chrono::steady_clock::time_point firstRunPosted;
    std::thread runPoster;
    if (runValue > 0 && verifyPort > 0) {
      runPoster = std::thread([&] {
        httplib::Client client("127.0.0.1", verifyPort);
        while (!go.load()) std::this_thread::yield();
        firstRunPosted = std::chrono::steady_clock::now();
        for (int i = 0; i < kRunsToVerify; ++i) {
          const std::string id = "verified-run-" + std::to_string(i);
          auto answer = client.Post((std::string("/v1/leaderboards/") + kRunBoard + "/scores").c_str(),
                                    {{"Authorization", "Bearer " + tokens[static_cast<std::size_t>(i)]}},
                                    json{{"value", runValue}, {"resultId", id}, {"run", run}}.dump(), "application/json");
          if (answer && answer->status == 202) runIds.push_back(id);
          std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds / kRunsToVerify));
        }
      });
    }
    while (connected.load() < kClients) std::this_thread::sleep_for(std::chrono::milliseconds(5));

    std::vector<double> cpuBefore, switchesBefore;
    for (auto& server : servers) {
      cpuBefore.push_back(CpuSeconds(server->Pid()));
      switchesBefore.push_back(VoluntarySwitches(server->Pid()));
    }
    cpuBefore.push_back(CpuSeconds(redis.Pid()));
    const RedisCommandTotals commandsBefore = RedisCommands(redis.Port());
    SlowestFlushEachSecond(redis.Port());
    const auto start = std::chrono::steady_clock::now();
    until = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(kSeconds));
    go = true;
    for (std::thread& client : clients) client.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (runPoster.joinable()) runPoster.join();
    const RedisCommandTotals commandsAfter = RedisCommands(redis.Port());
    std::vector<double> flushes = SlowestFlushEachSecond(redis.Port());
    const double commandMicroseconds = commandsAfter.microseconds - commandsBefore.microseconds;
    const double scripts = commandsAfter.scripts - commandsBefore.scripts;
    double serverCpu = 0, serverSwitches = 0;
    for (std::size_t i = 0; i < servers.size(); ++i) {
      serverCpu += CpuSeconds(servers[i]->Pid()) - cpuBefore[i];
      serverSwitches += VoluntarySwitches(servers[i]->Pid()) - switchesBefore[i];
    }
    const double redisCpu = CpuSeconds(redis.Pid()) - cpuBefore.back();
    double load[3] = {0, 0, 0};
    ::getloadavg(load, 3);

    std::vector<double> posts, queries;
    for (int c = 0; c < kClients; ++c) {
      posts.insert(posts.end(), postLatency[c].begin(), postLatency[c].end());
      queries.insert(queries.end(), queryLatency[c].begin(), queryLatency[c].end());
    }
    std::sort(posts.begin(), posts.end());
    std::sort(queries.begin(), queries.end());
    const double requests = static_cast<double>(posts.size() + queries.size());
    state.counters["posts_per_s"] = static_cast<double>(posts.size()) / seconds;
    state.counters["post_p50_ms"] = Percentile(posts, 0.50);
    state.counters["post_p99_ms"] = Percentile(posts, 0.99);
    state.counters["query_p99_ms"] = Percentile(queries, 0.99);
    state.counters["failed"] = static_cast<double>(failed.load());
    state.counters["server_cpu_us_per_request"] = requests > 0 ? serverCpu * 1e6 / requests : 0;
    state.counters["redis_cpu_us_per_request"] = requests > 0 ? redisCpu * 1e6 / requests : 0;
    std::printf("score posts: %zu in %.2f s = %.0f/s, p50 %.2f ms, p99 %.2f ms; queries: %zu, p50 %.2f ms, p99 %.2f ms; "
                "failed %ld (%d clients, %d servers, one Redis, appendfsync always)\n",
                posts.size(), seconds, static_cast<double>(posts.size()) / seconds, Percentile(posts, 0.5),
                Percentile(posts, 0.99), queries.size(), Percentile(queries, 0.5), Percentile(queries, 0.99),
                failed.load(), kClients, kServers);
    if (!runIds.empty()) {
      // Every verdict, within a bound: a replay that never ends shows as one not decided.
      int ranked = 0, other = 0;
      httplib::Client client("127.0.0.1", verifyPort);
      const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);
      for (std::size_t i = 0; i < runIds.size() && std::chrono::steady_clock::now() < limit;) {
        auto answer = client.Get(("/v1/results/" + runIds[i]).c_str(), {{"Authorization", "Bearer " + tokens[i]}});
        const json status = answer ? json::parse(answer->body, nullptr, false) : json{};
        const std::string verdict = status.is_object() ? status.value("status", "") : "";
        if (verdict == "verifying" || verdict.empty()) {
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          continue;
        }
        (verdict == "ranked" ? ranked : other) += 1;
        ++i;
      }
      const double replaySeconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - firstRunPosted).count();
      state.counters["replays_per_s"] = ranked / replaySeconds;
      std::printf("replays: %zu real runs posted to a verifying server during the load, %d ranked, %d not, %zu not "
                  "decided; %.2f verdicts/s over %.1f s with %d replay threads\n",
                  runIds.size(), ranked, other, runIds.size() - ranked - other, (ranked + other) / replaySeconds,
                  replaySeconds, kReplayThreads);
    }
    const double postCount = static_cast<double>(posts.size());
    // A board query is one script; the real runs' few are left in the sum.
    const double postScripts = scripts - static_cast<double>(queries.size());
    state.counters["posts_per_script"] = postScripts > 0 ? postCount / postScripts : 0;
    state.counters["server_cpu_us_per_post"] = postCount > 0 ? serverCpu * 1e6 / postCount : 0;
    state.counters["redis_cpu_us_per_post"] = postCount > 0 ? redisCpu * 1e6 / postCount : 0;
    std::printf("CPU per request: servers %.1f us, Redis %.1f us (%.1f us of it running the commands); per score post "
                "(queries included): servers %.1f us, Redis %.1f us; %.1f posts per script call; server threads slept %.2f "
                "times per request; "
                "machine load %.1f %.1f %.1f on %ld cores\n",
                requests > 0 ? serverCpu * 1e6 / requests : 0, requests > 0 ? redisCpu * 1e6 / requests : 0,
                requests > 0 ? commandMicroseconds / requests : 0, postCount > 0 ? serverCpu * 1e6 / postCount : 0,
                postCount > 0 ? redisCpu * 1e6 / postCount : 0, postScripts > 0 ? postCount / postScripts : 0,
                requests > 0 ? serverSwitches / requests : 0, load[0],
                load[1], load[2], ::sysconf(_SC_NPROCESSORS_ONLN));
    std::sort(flushes.begin(), flushes.end());
    if (!flushes.empty()) {
      state.counters["slowest_flush_ms_median"] = Percentile(flushes, 0.5);
      std::printf("Redis's slowest flush to the disk in each second measured (over 1 ms): median %.0f ms, worst %.0f ms (%zu "
                  "seconds)\n",
                  Percentile(flushes, 0.5), flushes.back(), flushes.size());
    }
  }
}
BENCHMARK(BM_ScorePostsTwoServersOneRedis)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
