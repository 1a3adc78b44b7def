// Load on the game server as it runs at scale: two server processes sharing one Redis, many clients on
// loopback posting scores (and some reading boards) over kept-alive connections, for a bounded time and
// count. Prints throughput and latency percentiles.
#include "tests/support/ChildProcess.h"
#include "tests/support/RedisProcess.h"
#include "tests/support/TemporaryFolder.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using nlohmann::json;
using testing_support::ChildProcess;

constexpr int kServers = 2;
constexpr int kClients = 64;
constexpr int kAccounts = 256;
constexpr double kSeconds = 5.0;
constexpr long kMaxRequests = 400000;
const char* const kBoards[] = {"BREN_Race_CircuitB", "IVRA_Delivery_CircuitB", "JOLT_Delivery_Coast",
                               "JOLT_Race_CircuitC", "ALDA_TimeAttack_CircuitB", "OSKA_TimeAttack_CircuitA"};

double Percentile(std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(p * static_cast<double>(sorted.size())))];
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
                                 "--port-file", portFile, "--threads", "48", "--rate-account", "0", "--rate-address",
                                 "0", "--accounts-per-minute", "1000000"}));
    servers.back()->Start();
    ports.push_back(servers.back()->WaitForNumberIn(portFile));
    if (ports.back() == 0) {
      state.SkipWithError("a server did not start");
      return;
    }
  }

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
    std::vector<std::vector<double>> postLatency(kClients), queryLatency(kClients);
    const auto start = std::chrono::steady_clock::now();
    const auto until = start + std::chrono::duration<double>(kSeconds);
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
      clients.emplace_back([&, c] {
        httplib::Client client("127.0.0.1", ports[c % kServers]);
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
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
            if (failed++ == 0) std::fprintf(stderr, "first failure: %s\n", result ? std::to_string(result->status).c_str() : httplib::to_string(result.error()).c_str());
          }
          (query ? queryLatency : postLatency)[c].push_back(ms);
        }
      });
    }
    for (std::thread& client : clients) client.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::vector<double> posts, queries;
    for (int c = 0; c < kClients; ++c) {
      posts.insert(posts.end(), postLatency[c].begin(), postLatency[c].end());
      queries.insert(queries.end(), queryLatency[c].begin(), queryLatency[c].end());
    }
    std::sort(posts.begin(), posts.end());
    std::sort(queries.begin(), queries.end());
    state.counters["posts_per_s"] = static_cast<double>(posts.size()) / seconds;
    state.counters["post_p50_ms"] = Percentile(posts, 0.50);
    state.counters["post_p99_ms"] = Percentile(posts, 0.99);
    state.counters["query_p99_ms"] = Percentile(queries, 0.99);
    state.counters["failed"] = static_cast<double>(failed.load());
    std::printf("score posts: %zu in %.2f s = %.0f/s, p50 %.2f ms, p99 %.2f ms; queries: %zu, p50 %.2f ms, p99 %.2f ms; "
                "failed %ld (%d clients, %d servers, one Redis)\n",
                posts.size(), seconds, static_cast<double>(posts.size()) / seconds, Percentile(posts, 0.5),
                Percentile(posts, 0.99), queries.size(), Percentile(queries, 0.5), Percentile(queries, 0.99),
                failed.load(), kClients, kServers);
  }
}
BENCHMARK(BM_ScorePostsTwoServersOneRedis)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
