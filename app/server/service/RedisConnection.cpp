#include "app/server/service/RedisConnection.h"

#include "app/server/service/ScoreStore.h"
#include "app/server/service/Tokens.h"

#include <fmt/format.h>
#include <hiredis/hiredis.h>

#include <sys/time.h>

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

RedisPool::RedisPool(std::string host, int port, std::chrono::milliseconds timeout)
    : host_(std::move(host)), port_(port), timeout_(timeout) {}

RedisPool::~RedisPool() {
  for (redisContext* context : idle_) redisFree(context);
}

redisContext* RedisPool::Take() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      redisContext* context = idle_.back();
      idle_.pop_back();
      return context;
    }
  }
  timeval timeout{static_cast<time_t>(timeout_.count() / 1000), static_cast<suseconds_t>((timeout_.count() % 1000) * 1000)};
  redisContext* context = redisConnectWithTimeout(host_.c_str(), port_, timeout);
  if (context == nullptr || context->err != 0) {
    std::string reason = context != nullptr ? context->errstr : "out of memory";
    if (context != nullptr) redisFree(context);
    throw StoreUnavailable(fmt::format("cannot reach Redis at {}:{}: {}", host_, port_, reason));
  }
  redisSetTimeout(context, timeout);
  return context;
}

void RedisPool::Give(redisContext* context, bool healthy) {
  if (!healthy) {
    redisFree(context);
    return;
  }
  std::lock_guard lock(mutex_);
  idle_.push_back(context);
}

RedisReply RedisPool::Command(const std::vector<std::string_view>& arguments) {
  std::vector<const char*> pointers;
  std::vector<std::size_t> lengths;
  for (std::string_view argument : arguments) {
    pointers.push_back(argument.data());
    lengths.push_back(argument.size());
  }
  redisContext* context = Take();
  auto* reply = static_cast<redisReply*>(
      redisCommandArgv(context, static_cast<int>(pointers.size()), pointers.data(), lengths.data()));
  if (reply == nullptr) {
    std::string reason = context->errstr;
    Give(context, false);
    throw StoreUnavailable(fmt::format("Redis at {}:{} failed: {}", host_, port_, reason));
  }
  Give(context, true);
  return RedisReply(reply);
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
