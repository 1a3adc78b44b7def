/*
 * Serves accounts, scores, cloud values, settings and country lookups as JSON over HTTP. Bind must
 * come before Run, which blocks until Stop is called, possibly from another thread. A guarded
 * request passes the address limit, then a handler that may authenticate the token, check the body
 * and call the store. With a verifier, a posted score waits as a pending run until its replay
 * reports back, while a keeper thread renews this server's lease and takes over runs left by
 * others. Request threads share the token cache, which its own mutex protects.
 */
#include "app/server/service/GameServer.h"

#include "app/server/service/Tokens.h"
#include "engine/log/Log.h"
#include "engine/services/Digest.h"
#include "engine/storage/JsonNesting.h"

#include <httplib.h>

#include <sys/socket.h>

#include <algorithm>
#include <charconv>
#include <functional>

namespace server {
namespace {

using nlohmann::json;

constexpr int kMaxCount = 100;
constexpr std::size_t kMaxAliasLength = 32;
// Counted per write to /v1/cloud, as are the two lengths below, which are in bytes.
constexpr std::size_t kMaxCloudKeys = 256;
constexpr std::size_t kMaxCloudKeyLength = 128;
constexpr std::size_t kMaxCloudValueLength = 4096;
// A full cache is emptied as a whole; the tokens then come back one by one through store lookups.
constexpr std::size_t kTokenCacheLimit = 100000;
// Connections waiting to be accepted: many players connecting at once must not be dropped (the HTTP
// library listens with a queue of 5, after which a new client's request waits for a retransmission).
constexpr int kListenQueue = 4096;

// Sets the status and body but does not end the handler: callers return straight after it.
void Reply(httplib::Response& response, int status, const json& body) {
  response.status = status;
  response.set_content(body.dump(), "application/json");
}

void Refuse(httplib::Response& response, int status, std::string_view why) {
  Reply(response, status, json{{"error", why}});
}

// Printable text of at most `limit` bytes, or nothing.
std::optional<std::string> CleanText(const json& value, std::size_t limit) {
  if (!value.is_string()) return std::nullopt;
  std::string text = value.get<std::string>();
  if (text.empty() || text.size() > limit) return std::nullopt;
  // The bytes must be unsigned here: UTF-8 letters outside ASCII use bytes from 0x80 up, which a
  // signed char would make negative and so refuse as control characters.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) return std::nullopt;
  }
  return text;
}

// The same characters the /v1/results route matches, so a result that was accepted can also be
// asked for by its id.
bool IsResultId(std::string_view id) {
  if (id.size() < 8 || id.size() > 128) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' || c == '.';
  });
}

// Gives -1 for text that is not wholly a number, such as "12x" or an empty value; the caller's
// range check then refuses it together with real negatives.
int CountParameter(const httplib::Request& request, int fallback) {
  if (!request.has_param("count")) return fallback;
  const std::string text = request.get_param_value("count");
  int count = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (error != std::errc() || end != text.data() + text.size()) return -1;
  return count;
}

// Other players' ids stay out of the answer: a row carries the alias and whether it belongs to the
// caller, which is false when nobody signed in.
json ScoreJson(const RankedScore& score, const std::optional<std::string>& localPlayer) {
  return json{{"rank", score.rank},
              {"alias", score.alias},
              {"value", score.value},
              {"isLocalPlayer", localPlayer && *localPlayer == score.playerId}};
}

const char* ResultName(PostResult result) {
  switch (result) {
    case PostResult::Improved: return "improved";
    case PostResult::Kept: return "kept";
    case PostResult::Duplicate: return "duplicate";
  }
  return "kept";
}

// The form in which a pending run lies in the store. RunFromJson reads the same keys, possibly in
// another server process, so the two must change together.
json RunJson(const RunToVerify& run) {
  return json{{"resultId", run.resultId}, {"playerId", run.playerId}, {"board", run.board}, {"value", run.value},
              {"car", run.car},           {"seed", run.seed},         {"tape", run.tape},   {"frames", run.frames},
              {"driver", run.driver}};
}

// Parsing without exceptions yields a discarded value for broken text; the first at() on it then
// throws, as it does for a missing key, and both end as nullopt. The values follow the field order
// of RunToVerify.
std::optional<RunToVerify> RunFromJson(const std::string& text) {
  const json run = json::parse(text, nullptr, false);
  try {
    return RunToVerify{run.at("resultId"), run.at("playerId"), run.at("board"), run.at("value"), run.at("car"),
                       run.at("seed"),     run.at("tape"),     run.at("frames"), run.at("driver")};
  } catch (const json::exception&) {
    return std::nullopt;
  }
}

}  // namespace

// The account limit is given per minute and converted to a rate per second: 6 per minute becomes
// 0.1 per second with a burst of 6, and the burst is at least 1. The server id is drawn anew for
// each object, so a restarted server does not own the pending runs of its former self; it claims
// them as orphans.
GameServer::GameServer(ScoreStore& store, BoardCatalogue boards, ServerOptions options, RunVerifier* verifier)
    : store_(store),
      boards_(std::move(boards)),
      verifier_(verifier),
      options_(std::move(options)),
      http_(std::make_unique<httplib::Server>()),
      perAccount_(options_.requestsPerSecondPerAccount, options_.burstPerAccount),
      perAddress_(options_.requestsPerSecondPerAddress, options_.burstPerAddress),
      accountsPerAddress_(options_.accountsPerMinutePerAddress / 60.0, std::max(1.0, options_.accountsPerMinutePerAddress)),
      serverId_(RandomHex(8)) {
  // Zero or a negative number of threads would leave nobody to answer requests, so at least one is
  // made.
  const int threads = std::max(1, options_.threads);
  http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  http_->set_payload_max_length(options_.maxBodyBytes);
  http_->set_keep_alive_max_count(100000);
  // Answers are small: sent at once rather than held back for more bytes.
  http_->set_tcp_nodelay(true);
  // The library's own socket options (another server of ours may share the port), and the listening
  // socket kept so that its queue can be lengthened once it listens.
  http_->set_socket_options([this](int socket) {
    const int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
    // The library calls this while Bind creates the socket, which is how Bind has it at hand right
    // afterwards.
    listeningSocket_ = socket;
  });
  Routes();
}

GameServer::~GameServer() { Stop(); }

// Port 0 asks the system for a free port, and port_ then holds the one it gave. Must succeed
// before Run, which serves on the socket bound here.
bool GameServer::Bind() {
  bool bound = false;
  if (options_.port == 0) {
    port_ = http_->bind_to_any_port(options_.host);
    bound = port_ > 0;
  } else {
    port_ = options_.port;
    bound = http_->bind_to_port(options_.host, options_.port);
  }
  // Listening again on a listening socket only changes the length of its queue.
  if (bound && listeningSocket_ >= 0) ::listen(listeningSocket_, kListenQueue);
  return bound;
}

// Blocks until the server is stopped. The keeper thread exists just for this time and just with a
// verifier, since without one no run is ever pending here.
void GameServer::Run() {
  std::thread keeper;
  if (verifier_) {
    keeperStopping_ = false;
    keeper = std::thread([this] { KeepPendingRuns(); });
  }
  http_->listen_after_bind();
  // The keeper uses the store and this object, so it is joined before Run returns; destroying a
  // thread that is still joinable would also end the program.
  if (keeper.joinable()) {
    {
      std::lock_guard lock(keeperMutex_);
      // Set under the mutex so that the keeper cannot check the flag, miss the notification and
      // then sleep a whole period.
      keeperStopping_ = true;
    }
    keeperWake_.notify_all();
    keeper.join();
  }
}

// Body of the keeper thread: renews the lease, claims runs whose server has gone, submits them for
// replay, and sleeps until the next round or the stop.
void GameServer::KeepPendingRuns() {
  // A third of the lease, so that one late or failed renewal does not let it run out: 30 s gives a
  // round every 10 s. The floor of 100 ms keeps a very short lease from turning into a busy loop.
  const auto period = std::max<std::chrono::milliseconds>(std::chrono::milliseconds(100), options_.verifyLease / 3);
  std::unique_lock lock(keeperMutex_);
  while (!keeperStopping_) {
    // The mutex guards just the stop flag. It is released during the store calls so that Run can
    // set the flag without waiting for them.
    lock.unlock();
    try {
      // Renewed before claiming, so that the runs taken over belong to a server already marked as
      // alive.
      store_.MarkServerAlive(serverId_, options_.verifyLease);
      const std::vector<std::string> orphans = store_.ClaimOrphanedRuns(serverId_);
      if (!orphans.empty()) engine::Log::Info("Taking over {} replays left by a server that stopped", orphans.size());
      for (const std::string& text : orphans) {
        // A text that cannot be read is logged and passed over, so it does not keep the runs after
        // it from being replayed.
        if (std::optional<RunToVerify> run = RunFromJson(text)) {
          Verify(std::move(*run));
        } else {
          engine::Log::Error("A pending replay could not be read; it is left aside");
        }
      }
    } catch (const StoreUnavailable& error) {
      // An exception leaving a thread's function would end the process. Caught here, an
      // unreachable store costs one round, and the next one tries again.
      engine::Log::Error("Pending replays not kept up: {}", error.what());
    }
    lock.lock();
    // Sleeps for the period but returns at once when Run sets the flag; the condition also keeps a
    // spurious wake-up from starting a round early.
    keeperWake_.wait_for(lock, period, [this] { return keeperStopping_; });
  }
}

// Makes listen_after_bind return in the thread that is in Run. The destructor calls it too, so it
// may come a second time.
void GameServer::Stop() {
  if (http_) http_->stop();
}

// The address the limits and the country lookup go by. The forwarded header is handed over along
// with the connection's own address, and the proxy list decides between them.
std::string GameServer::ClientAddress(const httplib::Request& request) const {
  return options_.proxies.ClientAddress(request.remote_addr, request.get_header_value("X-Forwarded-For"));
}

// On false the 429 answer is already written, so the caller has nothing left to do but return.
bool GameServer::Admit(const std::string& key, RateLimiter& limiter, httplib::Response& response) {
  if (limiter.Allow(key)) return true;
  response.set_header("Retry-After", "1");
  Refuse(response, 429, "too many requests");
  return false;
}

// Gives the player id for a valid bearer token and charges the request to that account's limit. On
// nullopt the 401 or 429 is already in the response, so handlers simply return.
std::optional<std::string> GameServer::Authenticate(const httplib::Request& request, httplib::Response& response) {
  const std::string header = request.get_header_value("Authorization");
  constexpr std::string_view kBearer = "Bearer ";
  // The comparison is "<=" so that "Bearer " with nothing after it is refused as well.
  if (header.size() <= kBearer.size() || header.compare(0, kBearer.size(), kBearer) != 0) {
    Refuse(response, 401, "sign in first");
    return std::nullopt;
  }
  // The cache and the store are both searched by the token's hash; the token itself is kept in
  // neither.
  const std::string hash = engine::Sha256Hex(std::string_view(header).substr(kBearer.size()));
  {
    // Held until the id has been copied out: another thread may clear the cache, and the found
    // entry would go with it.
    std::lock_guard lock(tokenCacheMutex_);
    if (auto found = tokenCache_.find(hash); found != tokenCache_.end()) {
      if (!Admit(found->second, perAccount_, response)) return std::nullopt;
      return found->second;
    }
  }
  // Looked up without the cache's mutex, so a slow store does not hold up players whose tokens are
  // cached. Two requests may then look up the same token at once; the second emplace changes
  // nothing.
  std::optional<Account> account = store_.FindAccountByTokenHash(hash);
  if (!account) {
    Refuse(response, 401, "unknown token");
    return std::nullopt;
  }
  {
    std::lock_guard lock(tokenCacheMutex_);
    if (tokenCache_.size() >= kTokenCacheLimit) tokenCache_.clear();
    tokenCache_.emplace(hash, account->playerId);
  }
  if (!Admit(account->playerId, perAccount_, response)) return std::nullopt;
  return account->playerId;
}

void GameServer::Routes() {
  // Every route is admitted by the caller's address first; a store that cannot be reached is a 503,
  // which clients take as "keep the score queued and try later".
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
  // Wraps a handler with the address limit and the 503 answer. A StoreUnavailable may therefore be
  // thrown from anywhere in a handler, and handlers need no try block of their own for it.
  auto guarded = [this](Handler handler) {
    return [this, handler](const httplib::Request& request, httplib::Response& response) {
      try {
        if (!Admit(ClientAddress(request), perAddress_, response)) return;
        handler(request, response);
      } catch (const StoreUnavailable& error) {
        engine::Log::Error("Store unavailable: {}", error.what());
        Refuse(response, 503, "the score store is unavailable, try again later");
      }
    };
  };
  // Adapts a member function to the guarded form, so that the table below can name methods
  // directly.
  auto bound = [this, guarded](void (GameServer::*method)(const httplib::Request&, httplib::Response&)) {
    return guarded([this, method](const httplib::Request& q, httplib::Response& r) { (this->*method)(q, r); });
  };
  http_->Post("/v1/accounts", bound(&GameServer::CreateAccount));
  http_->Get("/v1/me", bound(&GameServer::GetMe));
  http_->Put("/v1/me", bound(&GameServer::PutMe));
  // The group in parentheses is what the handlers read as request.matches[1]; here it is the
  // board's name.
  http_->Post(R"(/v1/leaderboards/([A-Za-z0-9_.\-]+)/scores)", bound(&GameServer::PostScore));
  http_->Get(R"(/v1/leaderboards/([A-Za-z0-9_.\-]+)/top)",
             guarded([this](const httplib::Request& q, httplib::Response& r) { GetScores(q, r, false); }));
  http_->Get(R"(/v1/leaderboards/([A-Za-z0-9_.\-]+)/around)",
             guarded([this](const httplib::Request& q, httplib::Response& r) { GetScores(q, r, true); }));
  http_->Get(R"(/v1/results/([A-Za-z0-9_.\-]+))", bound(&GameServer::GetResult));
  http_->Get("/v1/cloud", bound(&GameServer::GetCloud));
  http_->Put("/v1/cloud", bound(&GameServer::PutCloud));
  http_->Delete(R"(/v1/cloud/([A-Za-z0-9_.\-]+))", bound(&GameServer::DeleteCloud));
  // Sent exactly as the text was loaded at the start, without being parsed.
  http_->Get("/v1/settings", guarded([this](const httplib::Request&, httplib::Response& response) {
    response.set_content(options_.remoteSettings, "application/json");
  }));
  http_->Get("/json", bound(&GameServer::GetCountry));
  // Not guarded: it has no rate limit and does not touch the store, so it shows that HTTP is being
  // answered and says nothing about the store.
  http_->Get("/health", [](const httplib::Request&, httplib::Response& response) {
    Reply(response, 200, json{{"status", "ok"}});
  });
}

void GameServer::CreateAccount(const httplib::Request& request, httplib::Response& response) {
  // A second, slower limit on top of the one every guarded route has, counted by address because
  // the caller has no account yet.
  if (!Admit("accounts:" + ClientAddress(request), accountsPerAddress_, response)) return;
  json body = engine::ParseNestingLimitedJson(request.body);
  std::string alias = "Player";
  if (body.is_object() && body.contains("alias")) {
    std::optional<std::string> clean = CleanText(body["alias"], kMaxAliasLength);
    if (!clean) return Refuse(response, 400, "an alias is 1 to 32 printable characters");
    // An alias that was sent replaces the default. An empty body or an object without one keeps
    // "Player", while a body that is neither empty nor an object is refused below.
    alias = *clean;
  } else if (!body.is_object() && !request.body.empty()) {
    return Refuse(response, 400, "expected a JSON object");
  }
  const Account account{RandomHex(16), alias, false};
  // This answer is the one place the token appears: the store receives its hash, so a client that
  // loses the token cannot be told it again.
  const std::string token = RandomHex(32);
  store_.CreateAccount(account, engine::Sha256Hex(token));
  engine::Log::Info("Account {} created", account.playerId);
  Reply(response, 201, json{{"playerId", account.playerId}, {"token", token}, {"alias", alias}});
}

void GameServer::GetMe(const httplib::Request& request, httplib::Response& response) {
  std::optional<std::string> player = Authenticate(request, response);
  if (!player) return;
  std::optional<Account> account = store_.FindAccount(*player);
  // A cached token skips the store lookup, so the account itself may be missing here even though
  // Authenticate succeeded.
  if (!account) return Refuse(response, 401, "unknown account");
  Reply(response, 200, json{{"playerId", account->playerId}, {"alias", account->alias}, {"privacy", account->privacy}});
}

void GameServer::PutMe(const httplib::Request& request, httplib::Response& response) {
  std::optional<std::string> player = Authenticate(request, response);
  if (!player) return;
  json body = engine::ParseNestingLimitedJson(request.body);
  if (!body.is_object()) return Refuse(response, 400, "expected a JSON object");
  std::optional<std::string> alias;
  if (body.contains("alias")) {
    alias = CleanText(body["alias"], kMaxAliasLength);
    if (!alias) return Refuse(response, 400, "an alias is 1 to 32 printable characters");
  }
  // Both fields are checked before either is written, so a bad privacy value does not leave a
  // changed alias behind.
  if (body.contains("privacy") && !body["privacy"].is_boolean()) return Refuse(response, 400, "privacy is true or false");
  if (alias) store_.SetAlias(*player, *alias);
  if (body.contains("privacy")) store_.SetPrivacy(*player, body["privacy"].get<bool>());
  // Reads the account back from the store, so the answer also shows the field that was not sent.
  GetMe(request, response);
}

// Checks the sign-in, the board, the body's form and then the value's range. What passes goes
// straight to the store, or to PostRunToVerify when the server has a verifier.
void GameServer::PostScore(const httplib::Request& request, httplib::Response& response) {
  std::optional<std::string> player = Authenticate(request, response);
  if (!player) return;
  const std::string board = request.matches[1];
  const BoardRules* rules = boards_.Find(board);
  if (rules == nullptr) return Refuse(response, 404, "no such leaderboard");
  json body = engine::ParseNestingLimitedJson(request.body);
  if (!body.is_object()) return Refuse(response, 400, "expected a JSON object");
  // Signed and unsigned whole numbers both pass; 3000.0 is a floating-point number in JSON and
  // does not.
  if (!body.contains("value") || !(body["value"].is_number_integer())) {
    return Refuse(response, 400, "value is a whole number (hundredths of a second or km/h)");
  }
  if (!body.contains("resultId") || !body["resultId"].is_string() || !IsResultId(body["resultId"].get<std::string>())) {
    return Refuse(response, 400, "resultId is 8 to 128 letters, digits, '-', '_' or '.'");
  }
  // A number too large for 64 bits arrives unsigned; either way it is not a run.
  if (body["value"].is_number_unsigned() && body["value"].get<std::uint64_t>() > std::uint64_t(INT64_MAX)) {
    return Refuse(response, 422, "not a real run");
  }
  // Cannot overflow: larger unsigned values were refused just above.
  const std::int64_t value = body["value"].get<std::int64_t>();
  if (std::string why = boards_.Refusal(*rules, value); !why.empty()) return Refuse(response, 422, why);

  const std::string resultId = body["resultId"].get<std::string>();
  if (verifier_) return PostRunToVerify(*player, board, value, resultId, body, response);
  // The board's order travels with the value because it decides whether a higher or a lower one is
  // better. The result id lets a repeated post be reported as a duplicate.
  const PostOutcome outcome = store_.PostScore(board, rules->order, *player, value, resultId);
  Reply(response, 200, json{{"result", ResultName(outcome.result)}, {"best", outcome.best}, {"rank", outcome.rank}});
}

// Answers before the replay has run: 202 means the score is held or being verified, and the client
// learns the outcome from /v1/results. Malformed runs get a 400 and leave no status behind, so the
// same result id can be posted again once corrected.
void GameServer::PostRunToVerify(const std::string& player, const std::string& board, std::int64_t value,
                                 const std::string& resultId, const json& body, httplib::Response& response) {
  // A client that repeats a post, perhaps because the first answer was lost, gets the current
  // status instead of a second replay.
  if (std::optional<ResultStatus> seen = store_.FindResultStatus(resultId)) {
    if (seen->playerId != player) return Refuse(response, 409, "that result id is another player's");
    return Reply(response, 200, json{{"result", "duplicate"}, {"status", seen->status}, {"reason", seen->reason}});
  }
  // For scores that cannot be replayed here through no proven fault of the run: the reason is
  // stored, so a later query finds it too.
  auto hold = [&](const std::string& why) {
    store_.SetResultStatus(resultId, {player, "held", why});
    Reply(response, 202, json{{"result", "held"}, {"reason", why}});
  };
  const json* run = body.contains("run") && body["run"].is_object() ? &body["run"] : nullptr;
  if (run == nullptr) return hold("no run was posted with the score");
  // A missing key and a value that is not text both come out empty, so the checks below treat them
  // alike.
  const auto text = [&](const char* key) {
    return run->contains(key) && (*run)[key].is_string() ? (*run)[key].get<std::string>() : std::string();
  };
  if (text("challenge") != board) return Refuse(response, 400, "the run is of another challenge");
  if (!boards_.HasCar(text("car"))) return Refuse(response, 400, "the run names no car of the game");
  // The parser stores whole numbers from 0 up as unsigned, so -1 fails the type test and
  // 4294967296 fails the range test. The conversion to 32 bits further down relies on this.
  if (!run->contains("seed") || !(*run)["seed"].is_number_unsigned() || (*run)["seed"].get<std::uint64_t>() > UINT32_MAX) {
    return Refuse(response, 400, "the run's seed is a 32-bit number");
  }
  if (text("tape").empty()) return Refuse(response, 400, "the run has no tape");
  if (run->contains("frames") && !(*run)["frames"].is_string()) return Refuse(response, 400, "the run's frames are a text");
  // A run without the key counts as "ai". One whose driver is not text gives an empty string and
  // is refused on the next line.
  const std::string driver = run->contains("driver") ? text("driver") : "ai";
  if (driver != "ai" && driver != "player") return Refuse(response, 400, "the run's driver is \"ai\" or \"player\"");
  // Held rather than refused: a run replays the same on the build that recorded it, so a mismatch
  // on another build would prove nothing about the score.
  if (verifier_->Build().empty() || text("build") != verifier_->Build()) {
    return hold("recorded by another build (" + text("build") + ") than the server replays");
  }
  RunToVerify job{resultId,    player,        board, value, text("car"), (*run)["seed"].get<std::uint32_t>(),
                  text("tape"), text("frames"), driver};
  // Kept before it is answered, so that neither a stop nor a crash of this server loses the replay.
  store_.AddPendingRun(resultId, RunJson(job).dump(), serverId_);
  // Set before the run is submitted: the verdict may arrive on another thread, and writing
  // "verifying" afterwards could overwrite its "ranked".
  store_.SetResultStatus(resultId, {player, "verifying", ""});
  Verify(std::move(job));
  Reply(response, 202, json{{"result", "verifying"}});
}

// Shared by new posts and by runs the keeper took over. The callback uses this server and its
// store, so both must outlive the verifier's jobs; main resets the verifier first for that reason.
void GameServer::Verify(RunToVerify run) {
  verifier_->Submit(std::move(run), [this](const RunToVerify& done, const Verdict& verdict) {
    try {
      // Looked up again by name, because a run taken over may come from a server that had other
      // boards.
      const BoardRules* rules = boards_.Find(done.board);
      if (verdict.reproduced && rules != nullptr) {
        store_.PostScore(done.board, rules->order, done.playerId, done.value, done.resultId);
        store_.SetResultStatus(done.resultId, {done.playerId, "ranked", ""});
      } else {
        const std::string why = rules == nullptr ? "the leaderboard is gone" : verdict.reason;
        // A replay that ran and gave something else is "refused"; one that could not run is
        // "held", as it says nothing about the score.
        store_.SetResultStatus(done.resultId, {done.playerId, verdict.ran ? "refused" : "held", why});
        engine::Log::Warning("Result {} on {} not ranked: {}", done.resultId, done.board, why);
      }
      // Removed last, after the score and the status are stored. If any of those calls throws, the
      // entry remains and the run can be claimed and replayed again.
      store_.RemovePendingRun(done.resultId);
    } catch (const StoreUnavailable& error) {
      // Still pending: replayed again once this server's lease runs out (at its next start, say).
      engine::Log::Error("Result {} verified but not stored: {}", done.resultId, error.what());
    }
  });
}

void GameServer::GetResult(const httplib::Request& request, httplib::Response& response) {
  std::optional<std::string> player = Authenticate(request, response);
  if (!player) return;
  std::optional<ResultStatus> status = store_.FindResultStatus(request.matches[1]);
  // An unknown id and another player's id get the same answer, so the caller does not learn which
  // of the two it was.
  if (!status || status->playerId != *player) return Refuse(response, 404, "no such result of yours");
  Reply(response, 200, json{{"status", status->status}, {"reason", status->reason}});
}

void GameServer::GetScores(const httplib::Request& request, httplib::Response& response, bool around) {
  std::optional<std::string> player;
  // Scores around a player need to know the player, while the top list may be read without signing
  // in. If a token is sent for it, though, it must be valid: a bad one gets a 401, not the
  // anonymous list.
  if (around || request.has_header("Authorization")) {
    player = Authenticate(request, response);
    if (!player) return;
  }
  const std::string board = request.matches[1];
  const BoardRules* rules = boards_.Find(board);
  if (rules == nullptr) return Refuse(response, 404, "no such leaderboard");
  const int count = CountParameter(request, around ? 3 : 6);
  // Also catches the -1 that CountParameter gives for unreadable text; 0 is allowed.
  if (count < 0 || count > kMaxCount) return Refuse(response, 400, "count is 0 to 100");

  const BoardView view = store_.View(board, rules->order, player, around, count);
  json rows = json::array();
  for (const RankedScore& score : view.scores) rows.push_back(ScoreJson(score, player));
  json answer{{"scores", rows}};
  // The key is left out when the view has no score of the caller, so clients must test for it.
  if (view.mine) answer["localUserScore"] = ScoreJson(*view.mine, player);
  Reply(response, 200, answer);
}

void GameServer::GetCloud(const httplib::Request& request, httplib::Response& response) {
  std::optional<std::string> player = Authenticate(request, response);
  if (!player) return;
  Reply(response, 200, json{{"values", store_.CloudGetAll(*player)}});
}

void GameServer::PutCloud(const httplib::Request& request, httplib::Response& response) {
  std::optional<std::string> player = Authenticate(request, response);
  if (!player) return;
  json body = engine::ParseNestingLimitedJson(request.body);
  if (!body.is_object() || !body.contains("values") || !body["values"].is_object()) {
    return Refuse(response, 400, "expected {\"values\": {key: text}}");
  }
  if (body["values"].size() > kMaxCloudKeys) return Refuse(response, 413, "too many keys in one write");
  // The pairs are gathered first and written in one call after the last check, so one bad key or
  // value means that nothing of the request is stored.
  std::map<std::string, std::string> values;
  for (const auto& [key, value] : body["values"].items()) {
    if (key.empty() || key.size() > kMaxCloudKeyLength || !value.is_string() ||
        value.get<std::string>().size() > kMaxCloudValueLength) {
      return Refuse(response, 400, "cloud keys are 1 to 128 bytes and values texts of at most 4096");
    }
    values.emplace(key, value.get<std::string>());
  }
  store_.CloudPut(*player, values);
  Reply(response, 200, json{{"stored", values.size()}});
}

void GameServer::DeleteCloud(const httplib::Request& request, httplib::Response& response) {
  std::optional<std::string> player = Authenticate(request, response);
  if (!player) return;
  // The answer is the same whether or not the key existed, so a repeated delete does no harm.
  store_.CloudDelete(*player, request.matches[1]);
  Reply(response, 200, json{{"deleted", std::string(request.matches[1])}});
}

// Needs no sign-in. An address missing from the table is still a 200, so clients must read
// "status" to tell success from failure.
void GameServer::GetCountry(const httplib::Request& request, httplib::Response& response) {
  const std::string address = ClientAddress(request);
  if (std::optional<std::string> country = options_.geo.CountryOf(address)) {
    return Reply(response, 200, json{{"status", "success"}, {"countryCode", *country}, {"query", address}});
  }
  Reply(response, 200, json{{"status", "fail"}, {"message", "address not in the table"}, {"query", address}});
}

}  // namespace server
