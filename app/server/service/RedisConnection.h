#pragma once
// A small pool of connections to one Redis server, over hiredis. A connection that fails is dropped
// and made again on its next use, so a restarted Redis is picked up without restarting the server.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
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

// Commands of many request threads, pipelined over a few connections to Redis. A request thread writes
// its command down a connection as soon as it has it, without waiting for the answers to those before
// it; each connection's thread hands out the answers in order as they come. Redis, with its append-only file written
// through, flushes to the disk once for everything it read in one pass of its event loop: a command
// written while Redis flushes is in the very next flush, where one held back until the answers to an
// earlier batch arrived could miss it and wait a flush longer. A connection that fails fails the
// commands it had written and is made again for the next, so a restarted Redis is picked up without
// restarting the server. Redis reads at most 16 KB of a connection in one pass (some thirty posts):
// a server with a hundred players waiting needs several connections for all of them to make the same
// flush, and each connection more wakes one more thread for fewer commands.
class RedisPool {
 public:
  RedisPool(std::string host, int port, std::chrono::milliseconds timeout = std::chrono::milliseconds(2000),
            int connections = 8);
  ~RedisPool();
  RedisPool(const RedisPool&) = delete;
  RedisPool& operator=(const RedisPool&) = delete;

  // Runs one command; throws StoreUnavailable when Redis cannot be reached, the connection fails or
  // no answer comes within the timeout.
  RedisReply Command(const std::vector<std::string_view>& arguments);
  // Runs a Lua script by its hash, loading it when Redis does not know it (as after a restart).
  RedisReply Script(const std::string& body, const std::string& sha, const std::vector<std::string_view>& keys,
                    const std::vector<std::string_view>& arguments);

  static std::string ScriptSha(std::string_view body);

 private:
  struct Pending;
  struct Link;
  void Run(Link& link);
  redisContext* Connect(std::string* error) const;

  std::string host_;
  int port_;
  std::chrono::milliseconds timeout_;
  std::atomic<bool> stopping_{false};
  // Bumped when a connection fails: Redis has likely gone or restarted, so every other connection made
  // before is made again before it writes more, instead of failing those commands as well.
  std::atomic<std::uint64_t> failures_{0};
  std::atomic<std::size_t> next_{0};
  std::vector<std::unique_ptr<Link>> links_;
};

}  // namespace server
