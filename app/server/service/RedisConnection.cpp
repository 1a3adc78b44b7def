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

// One connection to Redis. A request thread writes its command to the socket itself, under the
// link's lock, so that the bytes on the wire and the order of `written` agree; the link's thread
// only reads the answers, and makes the connection (again) when there is none. It sleeps in poll()
// on the socket and on `wake`, which a request thread signals when it leaves work for it.
struct RedisPool::Link {
  std::mutex mutex;
  redisContext* context = nullptr;  // made and freed by the link's thread only, under the lock
  std::uint64_t madeAfter = 0;      // the failure count when it was made
  std::deque<Pending*> written;     // written, or in `out`, and not yet answered, in order
  std::string out;                  // what the socket did not take at once
  std::deque<Pending*> waiting;     // for a connection to be made
  std::chrono::steady_clock::time_point heardFrom;
  bool sleeping = false;
  int wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  std::thread thread;

  ~Link() {
    if (wake >= 0) ::close(wake);
  }
  void Wake() {
    if (!std::exchange(sleeping, false)) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake, &one, sizeof one);
  }
  // Writes `out` as far as the socket takes it; false when the connection is broken.
  bool Flush() {
    while (!out.empty()) {
      const ssize_t n = ::send(context->fd, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        out.erase(0, static_cast<std::size_t>(n));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
      }
    }
    return true;
  }
  // Closes the connection; what was written to it is handed back, to be answered with an error.
  std::deque<Pending*> Drop() {
    if (context != nullptr) redisFree(context);
    context = nullptr;
    out.clear();
    return std::exchange(written, {});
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
  for (auto& link : links_) {
    std::lock_guard lock(link->mutex);
    stopping_ = true;
    link->sleeping = true;  // woken whether it sleeps or not
    link->Wake();
  }
  for (auto& link : links_) link->thread.join();
}

redisContext* RedisPool::Connect(std::string* error) const {
  timeval timeout{static_cast<time_t>(timeout_.count() / 1000), static_cast<suseconds_t>((timeout_.count() % 1000) * 1000)};
  redisContext* context = redisConnectWithTimeout(host_.c_str(), port_, timeout);
  if (context == nullptr || context->err != 0) {
    *error = fmt::format("cannot reach Redis at {}:{}: {}", host_, port_, context != nullptr ? context->errstr : "out of memory");
    if (context != nullptr) redisFree(context);
    return nullptr;
  }
  // Written and read without blocking: the link's thread waits in poll(), request threads not at all.
  ::fcntl(context->fd, F_SETFL, ::fcntl(context->fd, F_GETFL) | O_NONBLOCK);
  return context;
}

void RedisPool::Run(Link& link) {
  std::vector<char> buffer(kReadChunk);
  std::vector<redisReply*> replies;
  auto fail = [&](std::unique_lock<std::mutex>& lock, const std::string& error) {
    std::deque<Pending*> failed = link.Drop();
    ++failures_;
    lock.unlock();
    for (Pending* pending : failed) pending->Answer(nullptr, error);
    lock.lock();
  };
  std::unique_lock lock(link.mutex);
  while (true) {
    if (!link.waiting.empty()) {
      // Made again when another connection failed since this one was made, unless answers are due on it.
      if (link.context != nullptr && link.written.empty() && link.madeAfter != failures_.load()) link.Drop();
      if (link.context == nullptr) {
        const std::uint64_t failures = failures_.load();
        lock.unlock();
        std::string error;
        redisContext* context = Connect(&error);
        lock.lock();
        if (context == nullptr) {
          std::deque<Pending*> refused = std::exchange(link.waiting, {});
          lock.unlock();
          for (Pending* pending : refused) pending->Answer(nullptr, error);
          lock.lock();
          continue;
        }
        link.context = context;
        link.madeAfter = failures;
      }
      if (link.written.empty()) link.heardFrom = std::chrono::steady_clock::now();
      for (Pending* pending : link.waiting) {
        link.out.append(pending->command.get(), pending->length);
        link.written.push_back(pending);
      }
      link.waiting.clear();
    }
    if (link.context != nullptr && !link.Flush()) {
      fail(lock, fmt::format("Redis at {}:{} failed: {}", host_, port_, std::strerror(errno)));
      continue;
    }
    if (stopping_ && link.waiting.empty() && link.written.empty()) break;
    if (!link.written.empty() && std::chrono::steady_clock::now() - link.heardFrom >= timeout_) {
      fail(lock, fmt::format("Redis at {}:{} did not answer within {} ms", host_, port_, timeout_.count()));
      continue;
    }

    pollfd waits[2] = {{link.wake, POLLIN, 0}, {link.context != nullptr ? link.context->fd : -1, POLLIN, 0}};
    if (!link.out.empty()) waits[1].events |= POLLOUT;
    // Woken now and then while answers are due, to see whether they are overdue.
    const int wait = link.written.empty() ? -1 : static_cast<int>(std::max<long long>(1, timeout_.count() / 4));
    link.sleeping = true;
    lock.unlock();
    const int ready = ::poll(waits, 2, wait);
    if (waits[0].revents != 0) {
      std::uint64_t count = 0;
      [[maybe_unused]] const ssize_t got = ::read(link.wake, &count, sizeof count);
    }
    // Only this thread changes the connection, so it reads it without the lock.
    std::string error;
    if (ready < 0 && errno != EINTR) error = std::strerror(errno);
    if (error.empty() && link.context != nullptr && (waits[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      while (error.empty()) {
        const ssize_t n = ::recv(link.context->fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n > 0) {
          if (redisReaderFeed(link.context->reader, buffer.data(), static_cast<std::size_t>(n)) != REDIS_OK) {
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
      while (error.empty()) {
        if (redisReaderGetReply(link.context->reader, &reply) != REDIS_OK) {
          error = "unreadable answer";
        } else if (reply == nullptr) {
          break;
        } else {
          replies.push_back(static_cast<redisReply*>(reply));
        }
      }
    }
    lock.lock();
    link.sleeping = false;
    if (!replies.empty()) {
      std::vector<Pending*> answered;
      for (std::size_t i = 0; i < replies.size() && !link.written.empty(); ++i) {
        answered.push_back(link.written.front());
        link.written.pop_front();
      }
      link.heardFrom = std::chrono::steady_clock::now();
      lock.unlock();
      for (std::size_t i = 0; i < replies.size(); ++i) {
        if (i < answered.size()) {
          answered[i]->Answer(replies[i]);
        } else {
          freeReplyObject(replies[i]);  // an answer to nothing asked: not expected from Redis
        }
      }
      replies.clear();
      lock.lock();
    }
    if (!error.empty()) fail(lock, fmt::format("Redis at {}:{} failed: {}", host_, port_, error));
  }
  std::deque<Pending*> left = link.Drop();
  lock.unlock();
  for (Pending* pending : left) pending->Answer(nullptr, "the Redis connections are closing");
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
  {
    std::lock_guard lock(link.mutex);
    if (stopping_) throw StoreUnavailable("the Redis connections are closing");
    // A connection made before another one failed is made again first, unless answers are due on it.
    const bool usable = link.context != nullptr && link.waiting.empty() &&
                        (!link.written.empty() || link.madeAfter == failures_.load());
    if (!usable) {
      link.waiting.push_back(&pending);
      link.Wake();
    } else {
      // The link's thread sleeps without a time limit while nothing is due: it is woken to watch for
      // this answer's timeout.
      const bool idle = link.written.empty();
      if (idle) link.heardFrom = std::chrono::steady_clock::now();
      link.written.push_back(&pending);
      const bool first = link.out.empty();
      link.out.append(pending.command.get(), pending.length);
      // Written at once unless earlier bytes still wait; what is left (or a broken socket) is the link
      // thread's to finish.
      if (!first || !link.Flush() || !link.out.empty() || idle) link.Wake();
    }
  }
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
