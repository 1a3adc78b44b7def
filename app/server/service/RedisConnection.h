#pragma once
// A small pool of connections to one Redis server, over hiredis. A connection that fails is dropped
// and made again on its next use, so a restarted Redis is picked up without restarting the server.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <deque>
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

// Commands of many request threads, sent to Redis in batches over a few connections: each connection's
// thread takes every command queued meanwhile, writes them in one go and reads their answers in order.
// Redis then reads many commands at once and, with its append-only file written through, flushes them
// to the disk together, so a busy server costs Redis and the system fewer calls per command. A connection
// that fails fails its batch and is made again for the next one, so a restarted Redis is picked up
// without restarting the server.
class RedisPool {
 public:
  RedisPool(std::string host, int port, std::chrono::milliseconds timeout = std::chrono::milliseconds(2000),
            int connections = 4);
  ~RedisPool();
  RedisPool(const RedisPool&) = delete;
  RedisPool& operator=(const RedisPool&) = delete;

  // Runs one command; throws StoreUnavailable when Redis cannot be reached or the connection fails.
  RedisReply Command(const std::vector<std::string_view>& arguments);
  // Runs a Lua script by its hash, loading it when Redis does not know it (as after a restart).
  RedisReply Script(const std::string& body, const std::string& sha, const std::vector<std::string_view>& keys,
                    const std::vector<std::string_view>& arguments);

  static std::string ScriptSha(std::string_view body);

 private:
  struct Pending;
  struct Link;
  void Connection();
  redisContext* Connect(std::string* error) const;
  void Send(Link& link, std::vector<Pending*>& batch);

  std::string host_;
  int port_;
  std::chrono::milliseconds timeout_;
  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<Pending*> queue_;
  bool stopping_ = false;
  // Bumped when a connection fails: Redis has likely gone or restarted, so every other connection made
  // before is made again before its next batch instead of failing that batch as well.
  std::atomic<std::uint64_t> failures_{0};
  std::vector<std::thread> connections_;
};

}  // namespace server
