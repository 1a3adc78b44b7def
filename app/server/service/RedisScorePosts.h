#pragma once
// Score posts of many request threads, run by Redis a batch at a time: one script call takes every
// post that arrived within a fraction of a millisecond of the first. Much of what a post costs Redis
// is the script call around it (the call's arguments, its reply and the transaction its writes are
// logged in), not the post's own reads and writes; and Redis, busy with a pass of milliseconds,
// would not read a post sent at once much sooner than one gathered for a moment. The script runs the
// posts one after the other as separate calls would, each with its own answer, and a result id seen
// before changes nothing, in a batch as across batches.
#include "app/server/service/RedisConnection.h"
#include "app/server/service/ScoreStore.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace server {

struct ScorePost {
  std::string board;
  std::string playerId;
  std::int64_t ranked = 0;  // the value as the board sorts it ascending: a speed board's negated
  std::string resultId;
};

// What the script answers for one post: the best as the board sorts it and its place.
struct RankedPostOutcome {
  PostResult result = PostResult::Kept;
  std::int64_t rankedBest = 0;
  std::int64_t rank = 0;
};

class RedisScorePosts {
 public:
  // How long the first post of a batch waits for others, and how many one batch takes at most (a
  // full batch is sent at once).
  static constexpr std::chrono::microseconds kGatherFor{200};
  static constexpr std::size_t kMostPosts = 32;

  RedisScorePosts(RedisPool& pool, std::string prefix) : pool_(pool), prefix_(std::move(prefix)) {}

  // Throws StoreUnavailable when Redis cannot run the batch: then none of its posts is answered,
  // and a post the script did run is a duplicate when the client retries it.
  RankedPostOutcome Post(ScorePost post);

 private:
  struct Waiter;
  struct Batch;
  void Send(Batch& batch);

  RedisPool& pool_;
  const std::string prefix_;
  std::mutex mutex_;
  std::condition_variable filled_;  // the gathering batch is full
  std::shared_ptr<Batch> gathering_;
};

}  // namespace server
