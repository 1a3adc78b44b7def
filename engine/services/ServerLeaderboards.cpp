/*
 * Carries out the blocking HTTP exchanges with the game server on behalf of one anonymous account.
 * SignIn has to come first: it yields the account whose token the other calls put in their
 * Authorization header, taking it from memory, then from the account file, then from a new
 * registration. Answers become result structs or error texts, except in Send, which returns them
 * raw for its caller to check. The mutex covers just the sign-in.
 */
#include "engine/services/ServerLeaderboards.h"

#include "engine/log/Log.h"
#include "engine/services/HttpClient.h"
#include "engine/storage/JsonNesting.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace engine {
namespace {

using nlohmann::json;

// A transport error is reported as such; otherwise the status is given with the server's own
// reason when the body holds one, as in "the game server answered 404: unknown board".
std::string DescribeAnswer(const HttpAnswer& answer) {
  if (!answer.error.empty()) return "the game server cannot be reached: " + answer.error;
  json body = ParseNestingLimitedJson(answer.body);
  std::string why = body.is_object() && body.contains("error") && body["error"].is_string() ? body["error"].get<std::string>() : "";
  return fmt::format("the game server answered {}{}{}", answer.status, why.empty() ? "" : ": ", why);
}

HttpExchange Request(std::string method, std::string url, const std::string& token, std::string body = {}) {
  HttpExchange exchange;
  exchange.method = std::move(method);
  exchange.url = std::move(url);
  exchange.body = std::move(body);
  // Registration has no token yet, so it goes out without the header.
  if (!token.empty()) exchange.headers.emplace_back("Authorization", "Bearer " + token);
  return exchange;
}

}  // namespace

// Trailing slashes are dropped because the paths appended later begin with one.
ServerLeaderboards::ServerLeaderboards(std::string address, std::filesystem::path accountFile)
    : address_(std::move(address)), accountFile_(std::move(accountFile)) {
  while (!address_.empty() && address_.back() == '/') address_.pop_back();
}

// Fills account only on success, and leaves the alias alone because the file holds none. A file
// that cannot be opened is not logged, as on a first run.
bool ServerLeaderboards::ReadAccount(ServerAccount* account) const {
  std::ifstream in(accountFile_);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  json stored = ParseNestingLimitedJson(text.str());
  if (!stored.is_object() || !stored.contains("token") || !stored["token"].is_string() || !stored.contains("playerId") ||
      !stored["playerId"].is_string()) {
    Log::Warning("The game server account file {} is unreadable; a new account will be made", accountFile_.string());
    return false;
  }
  account->playerId = stored["playerId"];
  account->token = stored["token"];
  return true;
}

bool ServerLeaderboards::WriteAccount(const ServerAccount& account) const {
  // Written aside and renamed, readable by this user only: the token signs in as the player.
  const std::filesystem::path temporary = accountFile_.string() + ".new";
  const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (file < 0) return false;
  const std::string text = json{{"playerId", account.playerId}, {"token", account.token}}.dump();
  // A short write counts as failure, and fsync comes before the rename so that a crash does not
  // leave the final name on unwritten data. Until the rename succeeds the previous account file is
  // untouched.
  const bool written = ::write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(file) == 0;
  ::close(file);
  std::error_code error;
  if (written) std::filesystem::rename(temporary, accountFile_, error);
  return written && !error;
}

std::string ServerLeaderboards::Describe(const HttpAnswer& answer) { return DescribeAnswer(answer); }

HttpAnswer ServerLeaderboards::Send(const ServerAccount& account, const std::string& method, const std::string& path,
                                    const std::string& body) {
  return SendHttp(Request(method, address_ + path, account.token, body));
}

// The lock is held through the requests too, so two callers arriving together do not each register
// an account: the second waits and finds the first one's in signedIn_.
std::string ServerLeaderboards::SignIn(const std::string& alias, ServerAccount* account) {
  std::lock_guard lock(mutex_);
  if (signedIn_) {
    *account = *signedIn_;
    return {};
  }
  ServerAccount stored;
  if (ReadAccount(&stored)) {
    HttpAnswer me = SendHttp(Request("GET", address_ + "/v1/me", stored.token));
    if (me.error.empty() && me.status == 200) {
      json body = ParseNestingLimitedJson(me.body);
      stored.alias = body.is_object() ? body.value("alias", alias) : alias;
      *account = stored;
      signedIn_ = stored;
      return {};
    }
    // Only a 401 is taken to mean that the token is unknown. After a timeout or a 500 the stored
    // account may still be good, so the error is returned instead of replacing it.
    if (!(me.error.empty() && me.status == 401)) return DescribeAnswer(me);
    Log::Warning("The game server does not know this installation's account; a new one is made");
  }
  HttpAnswer made = SendHttp(Request("POST", address_ + "/v1/accounts", "", json{{"alias", alias}}.dump()));
  if (!made.error.empty() || made.status != 201) return DescribeAnswer(made);
  json body = ParseNestingLimitedJson(made.body);
  if (!body.is_object() || !body.contains("token") || !body["token"].is_string()) return "the game server's answer is malformed";
  ServerAccount created{body.value("playerId", ""), body.value("alias", alias), body["token"]};
  // The file is written before the account is accepted; otherwise the player would be signed in to
  // one that the next start could not find.
  if (!WriteAccount(created)) return "the game server account cannot be kept in " + accountFile_.string();
  *account = created;
  signedIn_ = created;
  return {};
}

ServerPostAnswer ServerLeaderboards::Post(const ServerAccount& account, const PendingScore& score) {
  json body{{"value", score.value}, {"resultId", score.resultId}};
  if (!score.run.empty()) {
    // Parsed with exceptions off: malformed text becomes a discarded value, fails the object test,
    // and the score is posted without a run.
    json run = json::parse(score.run, nullptr, false);
    if (run.is_object()) body["run"] = std::move(run);
  }
  HttpAnswer answer = SendHttp(
      Request("POST", address_ + "/v1/leaderboards/" + score.leaderboardId + "/scores", account.token, body.dump()));
  // With a 503 or no connection both flags stay false, which tells the caller that the score may
  // be tried again.
  ServerPostAnswer post;
  // 202: the server holds the score and ranks it once its run has been replayed.
  post.acknowledged = answer.error.empty() && (answer.status == 200 || answer.status == 202);
  // Refusals that a retry cannot change; an unknown token, a full server or no answer may pass later.
  post.refused = answer.error.empty() && (answer.status == 400 || answer.status == 404 || answer.status == 413 || answer.status == 422);
  if (!post.acknowledged) post.error = DescribeAnswer(answer);
  return post;
}

// Shared by Top and Around, which differ only in the path. success is set once the body has been
// read, so the early returns carry just an error.
LeaderboardResult ServerLeaderboards::Scores(const ServerAccount& account, const std::string& path) {
  LeaderboardResult result;
  HttpAnswer answer = SendHttp(Request("GET", address_ + path, account.token));
  if (!answer.error.empty() || answer.status != 200) {
    result.error = DescribeAnswer(answer);
    return result;
  }
  json body = ParseNestingLimitedJson(answer.body);
  // Missing fields fall back to defaults, so {"value": 8420} reads as rank 0, an empty alias and
  // not the local player.
  auto toScore = [](const json& row) {
    return LeaderboardScore{row.value("value", std::int64_t{0}), row.value("rank", 0), row.value("alias", std::string()),
                            row.value("isLocalPlayer", false)};
  };
  if (!body.is_object() || !body.contains("scores") || !body["scores"].is_array()) {
    result.error = "the game server's answer is malformed";
    return result;
  }
  for (const json& row : body["scores"]) {
    if (row.is_object()) result.scores.push_back(toScore(row));
  }
  if (body.contains("localUserScore") && body["localUserScore"].is_object()) result.localUserScore = toScore(body["localUserScore"]);
  result.success = true;
  return result;
}

LeaderboardResult ServerLeaderboards::Top(const ServerAccount& account, const std::string& leaderboardId, int count) {
  return Scores(account, fmt::format("/v1/leaderboards/{}/top?count={}", leaderboardId, count));
}

LeaderboardResult ServerLeaderboards::Around(const ServerAccount& account, const std::string& leaderboardId, int count) {
  return Scores(account, fmt::format("/v1/leaderboards/{}/around?count={}", leaderboardId, count));
}

}  // namespace engine
