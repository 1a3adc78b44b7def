#include "app/server/service/RedisConnection.h"

#include "app/server/service/ScoreStore.h"
#include "app/server/service/Tokens.h"

#include <fmt/format.h>
#include <hiredis/hiredis.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <utility>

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
// Bytes read from Redis at a time.
constexpr std::size_t kReadChunk = 64 * 1024;
}  // namespace

// A command waiting for its answer; it lives on the stack of the thread that waits. The waiter sleeps
// on a condition variable: a semaphore spins through scheduler yields first, which with a hundred
// request threads waiting at once cost the server more than all its other work.
struct RedisPool::Pending {
  std::unique_ptr<char, void (*)(char*)> command{nullptr, redisFreeCommand};  // in Redis's protocol
  std::size_t length = 0;
  redisReply* reply = nullptr;
  std::string error;
  std::mutex mutex;
  std::condition_variable wake;
  bool done = false;

  void Answer(redisReply* answer, std::string why = {}) {
    // Woken under the lock: once it is released the waiter may return and this object be gone.
    std::lock_guard lock(mutex);
    reply = answer;
    error = std::move(why);
    done = true;
    wake.notify_one();
  }
  void Wait() {
    std::unique_lock lock(mutex);
    wake.wait(lock, [this] { return done; });
  }
};

// One connection: the commands queued for it and the thread that writes them and reads their answers.
// The thread sleeps in poll() on the socket and on `wake`, which a request thread signals when it
// queues a command while the thread sleeps.
struct RedisPool::Link {
  std::mutex mutex;
  std::deque<Pending*> queue;
  bool sleeping = false;
  int wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  std::thread thread;

  ~Link() {
    if (wake >= 0) ::close(wake);
  }
  void Wake() const {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake, &one, sizeof one);
  }
};

// The connection a link's thread has open (if any): what it has written and not had answered, in
// order, and what it has still to write.
struct RedisPool::Connected {
  redisContext* context = nullptr;
  std::uint64_t madeAfter = 0;
  std::deque<Pending*> written;
  std::string out;
  std::size_t sent = 0;
  std::chrono::steady_clock::time_point heardFrom;

  int Socket() const { return context != nullptr ? context->fd : -1; }
  // Answers every written command with `error` and closes the connection.
  void Fail(const std::string& error) {
    for (Pending* pending : written) pending->Answer(nullptr, error);
    written.clear();
    out.clear();
    sent = 0;
    if (context != nullptr) redisFree(context);
    context = nullptr;
  }
};

RedisPool::RedisPool(std::string host, int port, std::chrono::milliseconds timeout, int connections)
    : host_(std::move(host)), port_(port), timeout_(timeout) {
  for (int i = 0; i < std::max(1, connections); ++i) links_.push_back(std::make_unique<Link>());
  for (auto& link : links_) {
    if (link->wake < 0) throw StoreUnavailable("cannot make an event for the Redis connections");
  }
  for (auto& link : links_) link->thread = std::thread([this, &link = *link] { Run(link); });
}

RedisPool::~RedisPool() {
  stopping_ = true;
  for (auto& link : links_) {
    {
      std::lock_guard lock(link->mutex);
      link->sleeping = false;
    }
    link->Wake();
  }
  for (auto& link : links_) link->thread.join();
}

bool RedisPool::Connect(Connected& connected, std::string* error) {
  timeval timeout{static_cast<time_t>(timeout_.count() / 1000), static_cast<suseconds_t>((timeout_.count() % 1000) * 1000)};
  connected.madeAfter = failures_.load();
  redisContext* context = redisConnectWithTimeout(host_.c_str(), port_, timeout);
  if (context == nullptr || context->err != 0) {
    *error = fmt::format("cannot reach Redis at {}:{}: {}", host_, port_, context != nullptr ? context->errstr : "out of memory");
    if (context != nullptr) redisFree(context);
    return false;
  }
  // The link's thread reads and writes the socket itself, waiting in poll() rather than in a call.
  ::fcntl(context->fd, F_SETFL, ::fcntl(context->fd, F_GETFL) | O_NONBLOCK);
  connected.context = context;
  return true;
}

void RedisPool::Run(Link& link) {
  Connected connected;
  std::vector<Pending*> fresh;
  std::vector<char> buffer(kReadChunk);
  while (true) {
    bool sleep = false;
    bool stopping = false;
    {
      std::lock_guard lock(link.mutex);
      fresh.assign(link.queue.begin(), link.queue.end());
      link.queue.clear();
      // Nothing new: a request thread queueing a command must wake this one.
      sleep = link.sleeping = fresh.empty();
      // Read under the lock that queues commands: none can be queued after a stop seen here.
      stopping = stopping_;
    }
    if (fresh.empty() && connected.written.empty() && stopping) break;

    if (!fresh.empty()) {
      // Made again when another connection failed since this one was made, unless answers are due on it.
      if (connected.context != nullptr && connected.written.empty() && connected.madeAfter != failures_.load()) {
        connected.Fail("");
      }
      std::string error;
      if (connected.context == nullptr && !Connect(connected, &error)) {
        for (Pending* pending : fresh) pending->Answer(nullptr, error);
        continue;
      }
      if (connected.written.empty()) connected.heardFrom = std::chrono::steady_clock::now();
      for (Pending* pending : fresh) {
        connected.out.append(pending->command.get(), pending->length);
        connected.written.push_back(pending);
      }
    }

    // Written as far as the socket takes it.
    while (connected.sent < connected.out.size()) {
      const ssize_t n = ::send(connected.Socket(), connected.out.data() + connected.sent, connected.out.size() - connected.sent,
                               MSG_NOSIGNAL);
      if (n > 0) {
        connected.sent += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
          ++failures_;
          connected.Fail(fmt::format("Redis at {}:{} failed: {}", host_, port_, std::strerror(errno)));
        }
        break;
      }
    }
    if (connected.sent == connected.out.size()) {
      connected.out.clear();
      connected.sent = 0;
    }
    pollfd waits[2] = {{link.wake, POLLIN, 0}, {connected.Socket(), POLLIN, 0}};
    if (!connected.out.empty()) waits[1].events |= POLLOUT;
    // With new commands just taken, more may have been queued meanwhile: answers are read if they are
    // there, without waiting, and the queue is looked at again.
    int wait = sleep ? -1 : 0;
    if (sleep && !connected.written.empty()) {
      const auto left = connected.heardFrom + timeout_ - std::chrono::steady_clock::now();
      wait = static_cast<int>(std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
    }
    const int ready = ::poll(waits, connected.context != nullptr ? 2 : 1, wait);
    if (ready < 0 && errno != EINTR) {
      ++failures_;
      connected.Fail(fmt::format("waiting for Redis failed: {}", std::strerror(errno)));
      continue;
    }
    if (waits[0].revents != 0) {
      std::uint64_t count = 0;
      [[maybe_unused]] const ssize_t got = ::read(link.wake, &count, sizeof count);
    }
    if (connected.context != nullptr && (waits[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      std::string error;
      while (error.empty()) {
        const ssize_t n = ::recv(connected.Socket(), buffer.data(), buffer.size(), 0);
        if (n > 0) {
          if (redisReaderFeed(connected.context->reader, buffer.data(), static_cast<std::size_t>(n)) != REDIS_OK) {
            error = "unreadable answer";
          }
          if (static_cast<std::size_t>(n) < buffer.size()) break;
        } else if (n < 0 && errno == EINTR) {
          continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
          break;
        } else {
          error = n == 0 ? "it closed the connection" : std::strerror(errno);
        }
      }
      void* reply = nullptr;
      while (error.empty() && !connected.written.empty()) {
        if (redisReaderGetReply(connected.context->reader, &reply) != REDIS_OK) {
          error = "unreadable answer";
        } else if (reply == nullptr) {
          break;
        } else {
          connected.heardFrom = std::chrono::steady_clock::now();
          connected.written.front()->Answer(static_cast<redisReply*>(reply));
          connected.written.pop_front();
        }
      }
      if (!error.empty()) {
        ++failures_;
        connected.Fail(fmt::format("Redis at {}:{} failed: {}", host_, port_, error));
        continue;
      }
    }
    if (!connected.written.empty() && std::chrono::steady_clock::now() - connected.heardFrom >= timeout_) {
      ++failures_;
      connected.Fail(fmt::format("Redis at {}:{} did not answer within {} ms", host_, port_, timeout_.count()));
    }
  }
  connected.Fail("the Redis connections are closing");
}

RedisReply RedisPool::Command(const std::vector<std::string_view>& arguments) {
  Pending pending;
  {
    std::vector<const char*> pointers;
    std::vector<std::size_t> lengths;
    for (std::string_view argument : arguments) {
      pointers.push_back(argument.data());
      lengths.push_back(argument.size());
    }
    char* command = nullptr;
    const int length = redisFormatCommandArgv(&command, static_cast<int>(pointers.size()), pointers.data(), lengths.data());
    if (length < 0) throw StoreUnavailable("out of memory for a Redis command");
    pending.command.reset(command);
    pending.length = static_cast<std::size_t>(length);
  }
  Link& link = *links_[next_.fetch_add(1, std::memory_order_relaxed) % links_.size()];
  bool wake = false;
  {
    std::lock_guard lock(link.mutex);
    if (stopping_) throw StoreUnavailable("the Redis connections are closing");
    link.queue.push_back(&pending);
    wake = std::exchange(link.sleeping, false);
  }
  if (wake) link.Wake();
  pending.Wait();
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
