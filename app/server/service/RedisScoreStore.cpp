/*
 * Stores accounts, score boards, result statuses, pending runs and players' cloud values in Redis.
 * Plain reads and writes go out as single commands, while steps that must not be seen half done
 * run as Lua scripts, which Redis executes one at a time. Score posts go through the batching
 * object instead, and its script writes the "<ranked value> <member>" entries that the view and
 * privacy scripts here take apart. A member is sixteen digits, a colon and the player id, so the
 * id starts at character 18; that format and the key names must change in both files together.
 */
#include "app/server/service/RedisScoreStore.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace server {
namespace {

// KEYS: board, and with a player their best keys and account. ARGV: key prefix, board, count, "around"
// or "top". Answers the player's own {ranked value, alias, rank (0: off the board)} (three falses
// without a score), the index of the first row, then player, alias and ranked value of each row: a
// query is one round trip and one consistent moment, as a post is. The player's value is read from
// the entry that also names their place, and their alias from their own row when it is shown: each
// call of Redis saved is worth more than the script's own work.
const std::string kView = R"lua(
local count = tonumber(ARGV[3])
local answer = {false, false, false, 0}
local rank, member = nil, nil
if KEYS[2] then
  local entry = redis.call('HGET', KEYS[2], ARGV[2])
  if entry then
    local space = string.find(entry, ' ', 1, true)
    member = string.sub(entry, space + 1)
    rank = redis.call('ZRANK', KEYS[1], member)
    answer[1] = string.sub(entry, 1, space - 1)
    answer[3] = rank and rank + 1 or 0
  end
end
local function finish()
  if answer[1] and not answer[2] then answer[2] = redis.call('HGET', KEYS[3], 'alias') or '' end
  return answer
end
local first, last = 0, count - 1
if ARGV[4] == 'around' then
  if not rank then return finish() end
  local total = redis.call('ZCARD', KEYS[1])
  local shown = math.min(count, total)
  first = math.max(0, math.min(rank - math.floor(shown / 2), total - shown))
  last = first + shown - 1
end
if count <= 0 then return finish() end
answer[4] = first
local rows = redis.call('ZRANGE', KEYS[1], first, last, 'WITHSCORES')
local n = 4
for i = 1, #rows, 2 do
  local alias = redis.call('HGET', ARGV[1] .. 'account:' .. string.sub(rows[i], 18), 'alias') or ''
  if rows[i] == member then answer[2] = alias end
  answer[n + 1], answer[n + 2], answer[n + 3] = string.sub(rows[i], 18), alias, rows[i + 1]
  n = n + 3
end
return finish()
)lua";

// KEYS: account, best keys. ARGV: "1" or "0", the boards' key prefix.
const std::string kPrivacy = R"lua(
redis.call('HSET', KEYS[1], 'privacy', ARGV[1])
local entries = redis.call('HGETALL', KEYS[2])
for i = 1, #entries, 2 do
  local entry = entries[i + 1]
  local space = string.find(entry, ' ')
  local board = ARGV[2] .. entries[i]
  local member = string.sub(entry, space + 1)
  if ARGV[1] == '1' then
    redis.call('ZREM', board, member)
  else
    redis.call('ZADD', board, tonumber(string.sub(entry, 1, space - 1)), member)
  end
end
return 1
)lua";

// KEYS: token, account. ARGV: player, alias, privacy.
const std::string kCreate = R"lua(
if redis.call('SET', KEYS[1], ARGV[1], 'NX') == false then return 0 end
redis.call('HSET', KEYS[2], 'alias', ARGV[2], 'privacy', ARGV[3])
return 1
)lua";

// KEYS: pending runs, their servers. ARGV: the claiming server, the prefix of servers' alive keys.
// Gives the claiming server every run whose server is not alive, and answers those runs.
const std::string kClaim = R"lua(
local servers = redis.call('HGETALL', KEYS[2])
local claimed = {}
for i = 1, #servers, 2 do
  local holder = servers[i + 1]
  if holder ~= ARGV[1] and redis.call('EXISTS', ARGV[2] .. holder) == 0 then
    local run = redis.call('HGET', KEYS[1], servers[i])
    if run then
      redis.call('HSET', KEYS[2], servers[i], ARGV[1])
      claimed[#claimed + 1] = run
    else
      redis.call('HDEL', KEYS[2], servers[i])
    end
  end
end
return claimed
)lua";

// KEYS: pending runs, their servers. ARGV: result id, run, server.
const std::string kAddPending = R"lua(
redis.call('HSET', KEYS[1], ARGV[1], ARGV[2])
redis.call('HSET', KEYS[2], ARGV[1], ARGV[3])
return 1
)lua";

// The body is held by reference, so it must outlive the object, as the constants above do. It is
// also declared first because the hash is computed from it during initialization, in member order.
struct Script {
  const std::string& body;
  std::string sha = RedisPool::ScriptSha(body);
};

// Each of these hashes its body once, on the first call; the language makes that initialization
// safe when several request threads arrive together.
const Script& ViewScript() { static const Script s{kView}; return s; }
const Script& PrivacyScript() { static const Script s{kPrivacy}; return s; }
const Script& CreateScript() { static const Script s{kCreate}; return s; }
const Script& ClaimScript() { static const Script s{kClaim}; return s; }
const Script& AddPendingScript() { static const Script s{kAddPending}; return s; }

}  // namespace

// Construction makes one round trip, so an unreachable Redis, or one that answers with an error,
// fails here and not at the first request.
RedisScoreStore::RedisScoreStore(const std::string& host, int port, std::string prefix)
    : pool_(host, port), prefix_(std::move(prefix)) {
  RedisReply pong = pool_.Command({"PING"});
  if (pong.IsError()) throw StoreUnavailable("Redis refused PING: " + pong.Text());
}

// With prefix "p:", kind "board" and name "x" this gives "p:board:x". The scripts join the same
// pieces by hand for boards, accounts and servers, so a change of form here must be made there
// too.
std::string RedisScoreStore::Key(std::string_view kind, std::string_view name) const {
  return fmt::format("{}{}:{}", prefix_, kind, name);
}

void RedisScoreStore::CreateAccount(const Account& account, const std::string& tokenHash) {
  const Script& script = CreateScript();
  // The views point into temporary strings that live until the end of this statement. Arguments
  // built in a separate statement need named strings to own them.
  RedisReply reply = pool_.Script(script.body, script.sha, {Key("token", tokenHash), Key("account", account.playerId)},
                                  {account.playerId, account.alias, account.privacy ? "1" : "0"});
  // The script claims the token with SET NX before it touches the account, so a token already
  // taken answers 0 and leaves the account fields as they were.
  if (reply.Integer() != 1) throw StoreUnavailable("token already in use");
}

std::optional<Account> RedisScoreStore::FindAccountByTokenHash(const std::string& tokenHash) {
  RedisReply player = pool_.Command({"GET", Key("token", tokenHash)});
  if (player.IsNil()) return std::nullopt;
  return FindAccount(player.Text());
}

std::optional<Account> RedisScoreStore::FindAccount(const std::string& playerId) {
  RedisReply fields = pool_.Command({"HMGET", Key("account", playerId), "alias", "privacy"});
  // HMGET answers one element per field asked for even when the key does not exist, so a missing
  // account shows as a nil alias and not as a shorter answer.
  if (fields.Size() != 2 || fields.Element(0).IsNil()) return std::nullopt;
  return Account{playerId, fields.Element(0).Text(), fields.Element(1).Text() == "1"};
}

// Boards hold no alias: the view script reads it from the account, so this one write renames the
// player on all of them.
void RedisScoreStore::SetAlias(const std::string& playerId, const std::string& alias) {
  pool_.Command({"HSET", Key("account", playerId), "alias", alias});
}

// Sets the flag and takes the player off their boards, or puts them back, in one script, so no
// post can read the old flag halfway. The best entries stay while the player is private: "-500
// 0000000000000042:ann" returns with the same value and member, and so with its old place among
// equal scores, which Redis orders by member.
void RedisScoreStore::SetPrivacy(const std::string& playerId, bool privacy) {
  const Script& script = PrivacyScript();
  pool_.Script(script.body, script.sha, {Key("account", playerId), Key("bestkeys", playerId)},
               {privacy ? "1" : "0", prefix_ + "board:"});
}

PostOutcome RedisScoreStore::PostScore(const std::string& board, engine::LeaderboardOrder order,
                                       const std::string& playerId, std::int64_t value, const std::string& resultId) {
  // Boards sort ascending, so where higher is better 700 is stored as -700 and comes before -500.
  // A later post of 500 finds -700 <= -500, keeps the old best, and the answer is negated back to
  // 700. Posts and views of a board must therefore pass the same order.
  const std::int64_t ranked = order == engine::LeaderboardOrder::HigherIsBetter ? -value : value;
  const RankedPostOutcome outcome = posts_.Post({board, playerId, ranked, resultId});
  // The script answers the best as it ranks: a speed board's negated.
  return {outcome.result, order == engine::LeaderboardOrder::HigherIsBetter ? -outcome.rankedBest : outcome.rankedBest,
          outcome.rank};
}

BoardView RedisScoreStore::View(const std::string& board, engine::LeaderboardOrder order, const std::optional<std::string>& playerId, bool around,
                                int count) {
  BoardView view;
  if (around && !playerId) return view;
  const Script& script = ViewScript();
  const std::string boardKey = Key("board", board);
  // Owns the strings that the views in the key list point to, so it has to outlive the call.
  // Without a player it stays empty, and the script skips the player's part because KEYS[2] is
  // nil.
  std::vector<std::string> playerKeys;
  if (playerId) playerKeys = {Key("bestkeys", *playerId), Key("account", *playerId)};
  std::vector<std::string_view> keys{boardKey};
  keys.insert(keys.end(), playerKeys.begin(), playerKeys.end());
  RedisReply reply =
      pool_.Script(script.body, script.sha, keys, {prefix_, board, std::to_string(count), around ? "around" : "top"});
  // Even an empty board answers four elements: the script fills gaps with false, which arrives as
  // nil, whereas a Lua nil would cut the array short.
  if (reply.Size() < 4) throw StoreUnavailable("unexpected answer to a board query");
  // Values come as the board ranks them: a speed board's negated.
  const auto value = [order](std::int64_t ranked) { return order == engine::LeaderboardOrder::HigherIsBetter ? -ranked : ranked; };
  // A private player still gets their own value here, with rank 0 because their member is not on
  // the board.
  if (playerId && !reply.Element(0).IsNil()) {
    view.mine = RankedScore{*playerId, reply.Element(1).Text(), value(std::stoll(reply.Element(0).Text())), reply.Element(2).Integer()};
  }
  // The script gives a zero-based index. For a player at index 10 of 100 with count 5, the window
  // starts at min(10 - 2, 100 - 5) = 8, so the rows carry ranks 9 to 13 and the player is 11th. At
  // index 99 it starts at 95, which keeps the window full at the end of the board.
  const std::int64_t firstRank = reply.Element(3).Integer() + 1;
  for (std::size_t i = 4; i + 2 < reply.Size(); i += 3) {
    // Sorted sets keep scores as doubles and answer them as text, so a row is parsed as a double
    // and rounded; whole numbers are exact up to 2^53. The player's own value comes from their
    // entry's text and is parsed as an integer.
    const auto ranked = static_cast<std::int64_t>(std::llround(std::stod(reply.Element(i + 2).Text())));
    view.scores.push_back({reply.Element(i).Text(), reply.Element(i + 1).Text(), value(ranked),
                           firstRank + std::int64_t(view.scores.size())});
  }
  return view;
}

void RedisScoreStore::SetResultStatus(const std::string& resultId, const ResultStatus& status) {
  const std::string key = Key("status", resultId);
  RedisReply reply = pool_.Command({"HSET", key, "player", status.playerId, "status", status.status, "reason", status.reason});
  if (reply.IsError()) throw StoreUnavailable("result status write failed: " + reply.Text());
  // 90 days in seconds, as long as the post script remembers a result id. Each status write starts
  // the period again.
  pool_.Command({"EXPIRE", key, "7776000"});
}

std::optional<ResultStatus> RedisScoreStore::FindResultStatus(const std::string& resultId) {
  RedisReply fields = pool_.Command({"HMGET", Key("status", resultId), "player", "status", "reason"});
  if (fields.Size() != 3 || fields.Element(1).IsNil()) return std::nullopt;
  return ResultStatus{fields.Element(0).Text(), fields.Element(1).Text(), fields.Element(2).Text()};
}

// Run and holder lie in two hashes under the same result id, written by one script so that a claim
// never sees one without the other.
void RedisScoreStore::AddPendingRun(const std::string& resultId, const std::string& run, const std::string& server) {
  const Script& script = AddPendingScript();
  pool_.Script(script.body, script.sha, {Key("pending", "runs"), Key("pending", "servers")}, {resultId, run, server});
}

void RedisScoreStore::RemovePendingRun(const std::string& resultId) {
  // The run goes first. If the second command fails, a holder without a run is left, which the
  // claim script deletes when it meets it; a run without a holder would never be found, since
  // claims walk the holders.
  RedisReply reply = pool_.Command({"HDEL", Key("pending", "runs"), resultId});
  if (reply.IsError()) throw StoreUnavailable("pending run not dropped: " + reply.Text());
  pool_.Command({"HDEL", Key("pending", "servers"), resultId});
}

// The key expires with the lease, so a server must call this again before then or others may claim
// its runs. The lease is raised to at least one second because Redis refuses an expiry of zero.
void RedisScoreStore::MarkServerAlive(const std::string& server, std::chrono::seconds lease) {
  RedisReply reply = pool_.Command({"SET", Key("server", server), "1", "EX", std::to_string(std::max<long long>(1, lease.count()))});
  if (reply.IsError()) throw StoreUnavailable("server not marked alive: " + reply.Text());
}

// Claiming rewrites the holder within the script, so a second claimant sees the new one. That
// protects the runs only while the claiming server's alive key exists, so mark it alive first.
// Runs already held under the same server name are not returned.
std::vector<std::string> RedisScoreStore::ClaimOrphanedRuns(const std::string& server) {
  const Script& script = ClaimScript();
  RedisReply reply = pool_.Script(script.body, script.sha, {Key("pending", "runs"), Key("pending", "servers")},
                                  {server, prefix_ + "server:"});
  std::vector<std::string> runs;
  for (std::size_t i = 0; i < reply.Size(); ++i) runs.push_back(reply.Element(i).Text());
  return runs;
}

std::map<std::string, std::string> RedisScoreStore::CloudGetAll(const std::string& playerId) {
  RedisReply reply = pool_.Command({"HGETALL", Key("cloud", playerId)});
  std::map<std::string, std::string> values;
  // HGETALL answers names and values alternately, and nothing for a missing key, which gives an
  // empty map.
  for (std::size_t i = 0; i + 1 < reply.Size(); i += 2) values.emplace(reply.Element(i).Text(), reply.Element(i + 1).Text());
  return values;
}

void RedisScoreStore::CloudPut(const std::string& playerId, const std::map<std::string, std::string>& values) {
  // HSET without any field is an error in Redis. Fields not named in the map keep their stored
  // values.
  if (values.empty()) return;
  const std::string key = Key("cloud", playerId);
  std::vector<std::string_view> command{"HSET", key};
  for (const auto& [name, value] : values) {
    command.push_back(name);
    command.push_back(value);
  }
  RedisReply reply = pool_.Command(command);  // one HSET: all fields or none
  if (reply.IsError()) throw StoreUnavailable("cloud write failed: " + reply.Text());
}

void RedisScoreStore::CloudDelete(const std::string& playerId, const std::string& key) {
  pool_.Command({"HDEL", Key("cloud", playerId), key});
}

}  // namespace server
