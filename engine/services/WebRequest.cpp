/*
 * Runs each GET on a worker thread of its own and brings the result back to the main thread. Send
 * hands the work to Transfers; the worker calls Fetch, which reads a file address itself and
 * leaves other addresses to the network module, then posts a closure to MainThreadQueue that runs
 * Complete. The worker uses copies of the address and timeout and leaves the request's fields
 * alone, so these need no lock. The threads share one abort flag, which StopAll keeps raised until
 * all of them are joined.
 */
#include "engine/services/WebRequest.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/log/Log.h"

#include "engine/services/NetworkModule.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

namespace engine {
namespace {

// Owns the worker threads, so none is left running when the program ends: at exit transfers are
// aborted and their threads joined.
class Transfers {
 public:
  static Transfers& Instance() {
    static Transfers transfers;
    return transfers;
  }

  // Aborts the transfers under way and waits for their threads; later transfers start as usual.
  void StopAll() {
    // The lock is held through the joins, so a Start from another thread waits and its transfer
    // does not see the flag raised for the old ones. Work given to Start must not call Start or
    // StopAll itself: the join would wait for it forever.
    std::lock_guard lock(mutex_);
    aborting_ = true;
    for (Worker& worker : workers_) worker.thread.join();
    workers_.clear();
    aborting_ = false;
  }

  void Start(std::function<void(const std::atomic<bool>& aborting)> work) {
    std::lock_guard lock(mutex_);
    JoinFinished();
    // The thread keeps a reference to its entry, so entries must not move; a std::list leaves them
    // in place when others are added or erased.
    Worker& worker = workers_.emplace_back();
    worker.thread = std::thread([this, &worker, work = std::move(work)] {
      work(aborting_);
      // Set last, so that JoinFinished joins only threads that are about to end and hardly waits.
      worker.finished = true;
    });
  }

 private:
  struct Worker {
    std::thread thread;
    std::atomic<bool> finished{false};
  };

  Transfers() {
    // The queue is made first so that it outlives this object: late completions still have a place.
    MainThreadQueue::PendingCount();
  }
  ~Transfers() { StopAll(); }

  void JoinFinished() {
    for (auto it = workers_.begin(); it != workers_.end();) {
      if (it->finished) {
        it->thread.join();
        it = workers_.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::mutex mutex_;
  std::list<Worker> workers_;
  std::atomic<bool> aborting_{false};
};

// A file address ("file://" and an absolute path, %-escapes decoded) is read here: most starts read
// only files, and need not load the network module for them.
std::optional<std::string> LocalPath(const std::string& url) {
  constexpr std::string_view kScheme = "file://";
  if (url.size() <= kScheme.size() ||
      !std::equal(kScheme.begin(), kScheme.end(), url.begin(), [](char a, char b) { return a == std::tolower(b); }))
    return std::nullopt;
  std::string_view rest = std::string_view(url).substr(kScheme.size());
  if (rest.starts_with("localhost/")) rest.remove_prefix(std::string_view("localhost").size());
  if (!rest.starts_with('/')) return std::nullopt;  // another host: the network module says what it makes of it
  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    // Both digits are checked first because std::stoi throws when it finds none: "/a%20b" becomes
    // "/a b", while "/a%2" and "/a%zz" stay as they are.
    if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
      path.push_back(static_cast<char>(std::stoi(std::string(rest.substr(i + 1, 2)), nullptr, 16)));
      i += 2;
    } else {
      path.push_back(rest[i]);
    }
  }
  return path;
}

WebRequest::Result ReadLocalFile(const std::string& path) {
  WebRequest::Result result;
  std::ifstream file(path, std::ios::binary);
  std::error_code error;
  // On Linux an ifstream can open a folder without an error, so folders are turned away
  // separately.
  if (!file || std::filesystem::is_directory(path, error)) {
    result.error = "Couldn't open file " + path;
    return result;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // Tested before reading, so an oversized file is refused without loading it; one of exactly
  // kMaxBodyBytes (67,108,864) passes.
  if (!error && size > WebRequest::kMaxBodyBytes) {
    result.error = fmt::format("The answer is larger than {} bytes", WebRequest::kMaxBodyBytes);
    return result;
  }
  result.body.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (file.bad()) {
    result.error = "Couldn't read file " + path;
    result.body.clear();
  }
  return result;
}

WebRequest::Result Fetch(const std::string& url, double timeoutSeconds, const std::atomic<bool>& aborting) {
  if (const std::optional<std::string> path = LocalPath(url)) return ReadLocalFile(*path);
  if (const NetworkModule* network = NetworkModule::Load()) return network->Get(url, timeoutSeconds, aborting);
  WebRequest::Result result;
  result.error = "The network module is missing";
  return result;
}

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(url)));
}

void WebRequest::Send(Completion completed) {
  if (sent_) {
    Log::Error("Web request to {} was already sent", url_);
    return;
  }
  sent_ = true;
  std::shared_ptr<WebRequest> self = shared_from_this();
  // The timeout is copied here, so a SetTimeout after Send does not change this transfer.
  Transfers::Instance().Start([self, url = url_, timeout = timeoutSeconds_,
                               completed = std::move(completed)](const std::atomic<bool>& aborting) mutable {
    Result result = Fetch(url, timeout, aborting);
    MainThreadQueue::Post([self = std::move(self), result = std::move(result),
                           completed = std::move(completed)]() mutable {
      self->Complete(std::move(result), completed);
    });
  });
}

void WebRequest::StopAll() { Transfers::Instance().StopAll(); }

void WebRequest::Complete(Result result, const Completion& completed) {
  responseCode_ = result.responseCode;
  error_ = std::move(result.error);
  body_ = std::move(result.body);
  // Set before the callback runs, since the callback may ask the request for IsDone() or
  // Succeeded().
  done_ = true;
  if (completed) completed(*this);
}

void FetchText(const std::string& url,
               std::function<void(bool success, const std::string& text, const std::string& error)> completed) {
  WebRequest::Get(url)->Send([completed = std::move(completed)](const WebRequest& request) {
    if (completed) completed(request.Succeeded(), request.Text(), request.Error());
  });
}

}  // namespace engine
