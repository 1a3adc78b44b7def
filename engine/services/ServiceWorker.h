#pragma once
// One background thread that runs a service backend's blocking calls in the order they were asked
// for, with an optional retry after a pause. Stopping lets the running call end and drops the rest:
// whatever must survive (queued scores) is already stored.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace engine {

class ServiceWorker {
 public:
  ServiceWorker();
  ~ServiceWorker();
  ServiceWorker(const ServiceWorker&) = delete;
  ServiceWorker& operator=(const ServiceWorker&) = delete;

  void Run(std::function<void()> job);
  // Runs `job` once after `delay`, after the work asked for before it; a later call replaces an
  // earlier one that has not run yet.
  void RunAfter(std::chrono::milliseconds delay, std::function<void()> job);
  // Blocks until every job asked for so far has run (tests).
  void WaitIdle();

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> jobs_;
  std::optional<std::pair<std::chrono::steady_clock::time_point, std::function<void()>>> delayed_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace engine
