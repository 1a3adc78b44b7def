// corsavia-server: the online services of the game (accounts, leaderboards, cloud saves, remote
// settings and the caller's country) over HTTP, on SQLite for one machine or Redis for several.
#include "app/server/service/BoardCatalogue.h"
#include "app/server/service/GameServer.h"
#include "app/server/service/RedisScoreStore.h"
#include "app/server/service/SqliteScoreStore.h"
#include "engine/log/Log.h"
#include "engine/storage/Folders.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

namespace {

// Leaves *text untouched when the file cannot be opened. Binary mode keeps the bytes exactly as
// they are on disk.
bool ReadFile(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream buffer;
  buffer << in.rdbuf();
  *text = buffer.str();
  // An empty file also ends here, with *text empty: opening the file is the test of success, not
  // finding content in it.
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"corsavia-server: accounts, leaderboards, cloud saves, remote settings and country for the game"};
  app.set_version_flag("--version", std::string("corsavia-server ") + CORSAVIA_VERSION);
  server::ServerOptions options;
  std::string backend = "sqlite";
  std::string database = "corsavia-server.db";
  std::string redis = "127.0.0.1:6379";
  std::string redisPrefix = "corsavia:";
  std::string assets = engine::Folders::AssetsPath().string();
  std::string remoteSettings;
  std::string geo;
  std::string portFile;
  std::vector<std::string> proxies;
  std::string verifyWith;
  int verifyThreads = 2;
  int verifyTimeout = 120;
  app.add_option("--listen", options.host, "address to listen on")->capture_default_str();
  app.add_option("--port", options.port, "port; 0 takes any free one")->capture_default_str();
  app.add_option("--port-file", portFile, "write the port listened on to this file");
  app.add_option("--backend", backend, "sqlite (one machine) or redis (several processes)")
      ->check(CLI::IsMember({"sqlite", "redis"}))
      ->capture_default_str();
  app.add_option("--database", database, "the SQLite file")->capture_default_str();
  app.add_option("--redis", redis, "the Redis server, HOST:PORT")->capture_default_str();
  app.add_option("--redis-prefix", redisPrefix, "prefix of every Redis key")->capture_default_str();
  app.add_option("--assets", assets, "the game's assets folder (challenge and car records)")->capture_default_str();
  app.add_option("--remote-settings", remoteSettings, "JSON document served as the remote settings");
  app.add_option("--geo", geo, "JSON table of address ranges and their countries");
  app.add_option("--trusted-proxy", proxies, "address or a.b.c.d/n whose X-Forwarded-For is believed");
  app.add_option("--threads", options.threads, "request threads")->capture_default_str();
  app.add_option("--verify-with", verifyWith,
                 "the game program (corsavia): rank only scores whose posted run it replays to the same value");
  app.add_option("--verify-threads", verifyThreads, "replays run at once")->capture_default_str();
  app.add_option("--verify-timeout", verifyTimeout, "seconds a replay may take")->capture_default_str();
  int verifyLease = 30;
  app.add_option("--verify-lease", verifyLease,
                 "seconds after which the queued replays of a server that stopped saying it is alive are taken over")
      ->check(CLI::Range(1, 86400))
      ->capture_default_str();
  app.add_option("--rate-account", options.requestsPerSecondPerAccount, "requests per second per account (0: no limit)")
      ->capture_default_str();
  app.add_option("--rate-address", options.requestsPerSecondPerAddress, "requests per second per address (0: no limit)")
      ->capture_default_str();
  app.add_option("--accounts-per-minute", options.accountsPerMinutePerAddress, "new accounts per minute per address")
      ->capture_default_str();
  CLI11_PARSE(app, argc, argv);
  // The option is parsed as a plain int and converted here, after CLI11_PARSE has filled it in.
  options.verifyLease = std::chrono::seconds(verifyLease);
  // A burst is two seconds' worth of requests but at least one: 10 per second gives 20, while 0.2
  // per second would give 0.4 and is raised to 1, so a slow rate still leaves room for a whole
  // request.
  options.burstPerAccount = std::max(1.0, options.requestsPerSecondPerAccount * 2);
  options.burstPerAddress = std::max(1.0, options.requestsPerSecondPerAddress * 2);

  // A proxy that cannot be parsed stops the start instead of being skipped, since the addresses
  // used for the rate limits depend on this list.
  for (const std::string& proxy : proxies) {
    if (!options.proxies.Add(proxy)) {
      std::cerr << "corsavia-server: --trusted-proxy " << proxy << " is not an address or a.b.c.d/n\n";
      return 2;
    }
  }
  std::string error;
  if (!geo.empty() && !options.geo.LoadFile(geo, &error)) {
    std::cerr << "corsavia-server: --geo " << error << "\n";
    return 2;
  }
  // By default the players get the timed unlocks the game ships with.
  if (remoteSettings.empty() && std::filesystem::exists(std::filesystem::path(assets) / "remote_settings.json")) {
    remoteSettings = (std::filesystem::path(assets) / "remote_settings.json").string();
  }
  // The default document found under the assets folder goes through this same read, so it too
  // stops the start when it exists but cannot be opened.
  if (!remoteSettings.empty() && !ReadFile(remoteSettings, &options.remoteSettings)) {
    std::cerr << "corsavia-server: --remote-settings " << remoteSettings << " cannot be read\n";
    return 2;
  }
  // The records are loaded before the store is opened, so a wrong assets folder ends the program
  // without creating or touching a database.
  server::BoardCatalogue boards;
  if (!boards.Load(assets, &error)) {
    std::cerr << "corsavia-server: " << error << "\n";
    return 2;
  }

  // Declared before the verifier and the game server, which makes it the last of the three to be
  // destroyed; the server keeps a reference to it.
  std::unique_ptr<server::ScoreStore> store;
  // Whatever the store constructors throw, and what std::stoi throws for a port such as "abc",
  // becomes one message and exit status 2.
  try {
    if (backend == "redis") {
      // The last colon splits host from port, so a host that has colons itself still works:
      // "::1:6379" gives "::1" and 6379.
      const std::size_t colon = redis.rfind(':');
      if (colon == std::string::npos) {
        std::cerr << "corsavia-server: --redis is HOST:PORT\n";
        return 2;
      }
      store = std::make_unique<server::RedisScoreStore>(redis.substr(0, colon), std::stoi(redis.substr(colon + 1)), redisPrefix);
    } else {
      store = std::make_unique<server::SqliteScoreStore>(database);
    }
  } catch (const std::exception& failure) {
    std::cerr << "corsavia-server: " << failure.what() << "\n";
    return 2;
  }

  // Signals are taken by one thread that stops the server, instead of a handler interrupting any thread.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // A new thread inherits the signal mask of the one that creates it, so this has to come before
  // the verifier, the request threads and the stopper are started. Otherwise SIGTERM could reach
  // one of them and end the process at once.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  std::unique_ptr<server::RunVerifier> verifier;
  if (!verifyWith.empty()) {
    verifier = std::make_unique<server::RunVerifier>(verifyWith, verifyThreads, verifyTimeout);
    // Posted runs are compared with this build before they are replayed, so a program that cannot
    // name its build could not confirm any score; the start is refused instead.
    if (verifier->Build().empty()) {
      std::cerr << "corsavia-server: --verify-with " << verifyWith << " does not tell its build\n";
      return 2;
    }
    engine::Log::Info("Scores are ranked once their run replays on {}", verifier->Build());
  }
  // The boards and options are moved into the server, so nothing below may read them; the port,
  // for instance, is asked of the server.
  server::GameServer game(*store, std::move(boards), std::move(options), verifier.get());
  if (!game.Bind()) {
    std::cerr << "corsavia-server: cannot listen on the address\n";
    return 2;
  }
  // Written after Bind, so that with --port 0 it holds the port the system chose. The temporary
  // stream closes at the end of the statement, so the number is in the file before Run begins.
  if (!portFile.empty()) std::ofstream(portFile) << game.Port() << "\n";
  engine::Log::Info("corsavia-server listening on port {} with the {} store", game.Port(), backend);

  // Sleeps in sigwait until SIGINT or SIGTERM arrives, then stops the server, which makes Run
  // return in the main thread.
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&signals, &signal);
    engine::Log::Info("corsavia-server stopping");
    game.Stop();
  });
  game.Run();
  // Run can also return without a signal, with the stopper still waiting. A SIGTERM sent to that
  // very thread wakes its sigwait, so that the join below returns.
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  verifier.reset();  // its last replays finish while the server they report to is still here
  return 0;
}
