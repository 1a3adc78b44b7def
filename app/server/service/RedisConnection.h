#pragma once
// A small pool of connections to one Redis server, over hiredis. A connection that fails is dropped
// and made again on its next use, so a restarted Redis is picked up without restarting the server.
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct redisContext;
struct redisReply;

namespace server {

// One answer of Redis, owned.
class RedisReply {
 public:
  explicit RedisReply(redisReply* reply) : reply_(reply) {}
  RedisReply(RedisReply&& other) noexcept : reply_(other.reply_) { other.reply_ = nullptr; }
  RedisReply& operator=(RedisReply&&) = delete;
  ~RedisReply();

  bool IsNil() const;
  bool IsError() const;
  std::string Text() const;      // a string, status or error answer
  long long Integer() const;     // an integer answer
  std::size_t Size() const;      // elements of an array answer
  RedisReply Element(std::size_t index) const;  // a borrowed view; the parent keeps ownership

 private:
  RedisReply(redisReply* reply, bool owned) : reply_(reply), owned_(owned) {}
  redisReply* reply_;
  bool owned_ = true;
};

class RedisPool {
 public:
  RedisPool(std::string host, int port, std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));
  ~RedisPool();

  // Runs one command; throws StoreUnavailable when Redis cannot be reached or the connection fails.
  RedisReply Command(const std::vector<std::string_view>& arguments);
  // Runs a Lua script by its hash, loading it when Redis does not know it (as after a restart).
  RedisReply Script(const std::string& body, const std::string& sha, const std::vector<std::string_view>& keys,
                    const std::vector<std::string_view>& arguments);

  static std::string ScriptSha(std::string_view body);

 private:
  struct Lease;
  redisContext* Take();
  void Give(redisContext* context, bool healthy);

  std::string host_;
  int port_;
  std::chrono::milliseconds timeout_;
  std::mutex mutex_;
  std::vector<redisContext*> idle_;
};

}  // namespace server
