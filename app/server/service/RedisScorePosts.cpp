#include "app/server/service/RedisScorePosts.h"

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace server {
namespace {

// How long a result id is remembered: a client retries a queued score within days.
constexpr std::chrono::hours kResultIdsKept{90 * 24};

// ARGV: the key prefix, the seconds a result id is remembered, then four per post: result
// id, player, board, ranked value. "bestkeys" holds, per board, "<ranked value> <member>" of the
// player's best, which is also where its value is read from. Answers three per post: the outcome,
// the ranked value of the best after it and its place on the board. The keys are made here
// from the prefix rather than passed: each argument of a call costs Redis more than joining two
// strings in the script does, and a post that changes nothing (most posts) needs only three of them.
// Each call of Redis in a script costs Redis several times a plain read, so such a post reads only
// what its answer needs.
const std::string kPosts = R"lua(
local prefix = ARGV[1]
local forgetAt = string.format('%d', (tonumber(redis.call('TIME')[1]) + tonumber(ARGV[2])) * 1000)
local out, n = {}, 0
local function answer(kind, board, entry, rankedText)
  if not entry then
    out[n + 1], out[n + 2], out[n + 3] = kind, rankedText, 0
  else
    local space = string.find(entry, ' ', 1, true)
    local rank = redis.call('ZRANK', board, string.sub(entry, space + 1))
    out[n + 1], out[n + 2], out[n + 3] = kind, string.sub(entry, 1, space - 1), rank and rank + 1 or 0
  end
  n = n + 3
end
for i = 3, #ARGV, 4 do
  local player, boardName, rankedText = ARGV[i + 1], ARGV[i + 2], ARGV[i + 3]
  local board = prefix .. 'board:' .. boardName
  local bestKeys = prefix .. 'bestkeys:' .. player
  if not redis.call('SET', prefix .. 'result:' .. ARGV[i], '1', 'NX', 'PXAT', forgetAt) then
    answer('duplicate', board, redis.call('HGET', bestKeys, boardName), rankedText)
  else
    local ranked = tonumber(rankedText)
    local old = redis.call('HGET', bestKeys, boardName)
    local oldMember = nil
    local kept = false
    if old then
      local space = string.find(old, ' ', 1, true)
      kept = tonumber(string.sub(old, 1, space - 1)) <= ranked
      oldMember = string.sub(old, space + 1)
    end
    if kept then
      answer('kept', board, old, rankedText)
    else
      local member = string.format('%016d', redis.call('INCR', prefix .. 'sequence:all')) .. ':' .. player
      local entry = rankedText .. ' ' .. member
      redis.call('HSET', bestKeys, boardName, entry)
      if redis.call('HGET', prefix .. 'account:' .. player, 'privacy') ~= '1' then
        if oldMember then redis.call('ZREM', board, oldMember) end
        redis.call('ZADD', board, ranked, member)
        answer('improved', board, entry, rankedText)
      else
        answer('improved', nil, nil, rankedText)
      end
    end
  end
end
return out
)lua";

const std::string& PostsSha() {
  static const std::string sha = RedisPool::ScriptSha(kPosts);
  return sha;
}

}  // namespace

// A post waiting for the batch it joined; it lives on the stack of the thread that waits. Each has a
// lock of its own: woken together on one lock, the posts of a batch would queue for it one by one.
struct RedisScorePosts::Waiter {
  std::mutex mutex;
  std::condition_variable wake;
  bool done = false;

  void Wait() {
    std::unique_lock lock(mutex);
    wake.wait(lock, [this] { return done; });
  }
  void Wake() {
    // Woken under the lock: once it is released the waiter may return and this object be gone.
    std::lock_guard lock(mutex);
    done = true;
    wake.notify_one();
  }
};

struct RedisScorePosts::Batch {
  std::vector<ScorePost> posts;
  std::vector<Waiter*> waiters;             // of every post but the first, whose thread sends the batch
  std::vector<RankedPostOutcome> outcomes;  // one per post once sent
  std::optional<std::string> error;         // why none is answered
};

RankedPostOutcome RedisScorePosts::Post(ScorePost post) {
  std::unique_lock lock(mutex_);
  if (std::shared_ptr<Batch> batch = gathering_) {
    const std::size_t index = batch->posts.size();
    Waiter waiter;
    batch->posts.push_back(std::move(post));
    batch->waiters.push_back(&waiter);
    if (batch->posts.size() >= kMostPosts) {
      gathering_.reset();
      filled_.notify_all();
    }
    lock.unlock();
    waiter.Wait();
    if (batch->error) throw StoreUnavailable(*batch->error);
    return batch->outcomes[index];
  }
  // The first post gathers the batch and sends it.
  auto batch = std::make_shared<Batch>();
  batch->posts.push_back(std::move(post));
  gathering_ = batch;
  filled_.wait_for(lock, kGatherFor, [&] { return gathering_ != batch; });
  if (gathering_ == batch) gathering_.reset();
  lock.unlock();
  // Nothing joins it now: it is read and written without the lock until its waiters are woken.
  Send(*batch);
  for (Waiter* waiter : batch->waiters) waiter->Wake();
  if (batch->error) throw StoreUnavailable(*batch->error);
  return batch->outcomes[0];
}

void RedisScorePosts::Send(Batch& batch) {
  // Whatever goes wrong, every post of the batch is answered with it: none is left waiting.
  try {
    std::vector<std::string> numbers;
    numbers.reserve(batch.posts.size());
    // The script sets the expiry as a time by Redis's clock (a server's clock may be wrong), once for
    // the batch: given as a lifetime, each SET would be written to the append-only file rewritten.
    static const std::string keptFor = std::to_string(std::chrono::seconds(kResultIdsKept).count());
    std::vector<std::string_view> arguments{prefix_, keptFor};
    arguments.reserve(2 + 4 * batch.posts.size());
    for (const ScorePost& post : batch.posts) {
      numbers.push_back(std::to_string(post.ranked));
      arguments.insert(arguments.end(), {post.resultId, post.playerId, post.board, numbers.back()});
    }
    RedisReply reply = pool_.Script(kPosts, PostsSha(), {}, arguments);
    if (reply.Size() != 3 * batch.posts.size()) throw StoreUnavailable("unexpected answer to score posts");
    std::vector<RankedPostOutcome> outcomes;
    for (std::size_t i = 0; i < reply.Size(); i += 3) {
      const std::string kind = reply.Element(i).Text();
      outcomes.push_back({kind == "duplicate" ? PostResult::Duplicate
                          : kind == "kept"    ? PostResult::Kept
                                              : PostResult::Improved,
                          std::stoll(reply.Element(i + 1).Text()), reply.Element(i + 2).Integer()});
    }
    batch.outcomes = std::move(outcomes);
  } catch (const std::exception& error) {
    batch.error = error.what();
  }
}

}  // namespace server
