#include "app/server/service/RedisConnection.h"

#include "app/server/service/ScoreStore.h"
#include "app/server/service/Tokens.h"

#include <fmt/format.h>
#include <hiredis/hiredis.h>

#include <sys/time.h>

#include <algorithm>
#include <semaphore>

namespace server {

RedisReply::~RedisReply() {
  if (owned_ && reply_ != nullptr) freeReplyObject(reply_);
}

bool RedisReply::IsNil() const { return reply_ == nullptr || reply_->type == REDIS_REPLY_NIL; }
bool RedisReply::IsError() const { return reply_ != nullptr && reply_->type == REDIS_REPLY_ERROR; }

std::string RedisReply::Text() const {
  if (reply_ == nullptr) return {};
  if (reply_->type == REDIS_REPLY_INTEGER) return std::to_string(reply_->integer);
  if (reply_->str == nullptr) return {};
  return std::string(reply_->str, reply_->len);
}

long long RedisReply::Integer() const {
  if (reply_ == nullptr) return 0;
  if (reply_->type == REDIS_REPLY_INTEGER) return reply_->integer;
  if (reply_->type == REDIS_REPLY_STRING) return std::stoll(Text());
  return 0;
}

std::size_t RedisReply::Size() const {
  return reply_ != nullptr && reply_->type == REDIS_REPLY_ARRAY ? reply_->elements : 0;
}

RedisReply RedisReply::Element(std::size_t index) const { return RedisReply(reply_->element[index], false); }

namespace {
// Commands written in one go at most: a bound on one batch's buffers, well above what a server has
// waiting at once.
constexpr std::size_t kMaxBatch = 512;
}  // namespace

// A command waiting for its answer; it lives on the stack of the thread that waits.
struct RedisPool::Pending {
  const std::vector<std::string_view>* arguments = nullptr;
  redisReply* reply = nullptr;
  std::string error;
  std::binary_semaphore answered{0};
};

RedisPool::RedisPool(std::string host, int port, std::chrono::milliseconds timeout, int connections)
    : host_(std::move(host)), port_(port), timeout_(timeout) {
  for (int i = 0; i < std::max(1, connections); ++i) connections_.emplace_back([this] { Connection(); });
}

RedisPool::~RedisPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  for (std::thread& connection : connections_) connection.join();
}

redisContext* RedisPool::Connect(std::string* error) const {
  timeval timeout{static_cast<time_t>(timeout_.count() / 1000), static_cast<suseconds_t>((timeout_.count() % 1000) * 1000)};
  redisContext* context = redisConnectWithTimeout(host_.c_str(), port_, timeout);
  if (context == nullptr || context->err != 0) {
    *error = fmt::format("cannot reach Redis at {}:{}: {}", host_, port_, context != nullptr ? context->errstr : "out of memory");
    if (context != nullptr) redisFree(context);
    return nullptr;
  }
  redisSetTimeout(context, timeout);
  return context;
}

// One connection of the pool, and the failure count when it was made.
struct RedisPool::Link {
  redisContext* context = nullptr;
  std::uint64_t madeAfter = 0;
};

void RedisPool::Connection() {
  Link link;
  std::vector<Pending*> batch;
  std::unique_lock lock(mutex_);
  while (true) {
    queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // Commands still queued when the pool goes are answered (with an error) rather than left waiting.
    if (stopping_ && queue_.empty()) break;
    while (!queue_.empty() && batch.size() < kMaxBatch) {
      batch.push_back(queue_.front());
      queue_.pop_front();
    }
    lock.unlock();
    Send(link, batch);
    batch.clear();
    lock.lock();
  }
  if (link.context != nullptr) redisFree(link.context);
}

void RedisPool::Send(Link& link, std::vector<Pending*>& batch) {
  std::string error;
  if (link.context != nullptr && link.madeAfter != failures_.load()) {
    redisFree(link.context);
    link.context = nullptr;
  }
  if (link.context == nullptr) {
    link.madeAfter = failures_.load();
    link.context = Connect(&error);
  }
  redisContext*& context = link.context;
  std::size_t answered = 0;
  if (context != nullptr) {
    for (Pending* pending : batch) {
      std::vector<const char*> pointers;
      std::vector<std::size_t> lengths;
      for (std::string_view argument : *pending->arguments) {
        pointers.push_back(argument.data());
        lengths.push_back(argument.size());
      }
      redisAppendCommandArgv(context, static_cast<int>(pointers.size()), pointers.data(), lengths.data());
    }
    for (; answered < batch.size(); ++answered) {
      void* reply = nullptr;
      if (redisGetReply(context, &reply) != REDIS_OK || reply == nullptr) break;
      batch[answered]->reply = static_cast<redisReply*>(reply);
      batch[answered]->answered.release();
    }
    if (answered < batch.size()) {
      error = fmt::format("Redis at {}:{} failed: {}", host_, port_, context->errstr);
      redisFree(context);
      context = nullptr;
      ++failures_;
    }
  }
  for (std::size_t i = answered; i < batch.size(); ++i) {
    batch[i]->error = error;
    batch[i]->answered.release();
  }
}

RedisReply RedisPool::Command(const std::vector<std::string_view>& arguments) {
  Pending pending;
  pending.arguments = &arguments;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) throw StoreUnavailable("the Redis connections are closing");
    queue_.push_back(&pending);
  }
  queued_.notify_one();
  pending.answered.acquire();
  if (pending.reply == nullptr) throw StoreUnavailable(pending.error);
  return RedisReply(pending.reply);
}

RedisReply RedisPool::Script(const std::string& body, const std::string& sha, const std::vector<std::string_view>& keys,
                             const std::vector<std::string_view>& arguments) {
  const std::string keyCount = std::to_string(keys.size());
  auto call = [&](std::string_view verb, std::string_view script) {
    std::vector<std::string_view> command{verb, script, keyCount};
    command.insert(command.end(), keys.begin(), keys.end());
    command.insert(command.end(), arguments.begin(), arguments.end());
    return Command(command);
  };
  auto checked = [](RedisReply reply) {
    if (reply.IsError()) throw StoreUnavailable("Redis script failed: " + reply.Text());
    return reply;
  };
  RedisReply reply = call("EVALSHA", sha);
  if (reply.IsError() && reply.Text().rfind("NOSCRIPT", 0) == 0) return checked(call("EVAL", body));
  return checked(std::move(reply));
}

std::string RedisPool::ScriptSha(std::string_view body) { return Sha1Hex(body); }

}  // namespace server
