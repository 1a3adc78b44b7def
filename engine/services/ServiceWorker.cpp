/*
 * Runs queued jobs one at a time on a single thread, with the queue, the one delayed job and both
 * flags guarded by one mutex. changed_ wakes both the loop and WaitIdle callers.
 */
#include "engine/services/ServiceWorker.h"

namespace engine {

ServiceWorker::ServiceWorker() : thread_([this] { Loop(); }) {}

ServiceWorker::~ServiceWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void ServiceWorker::Run(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  changed_.notify_all();
}

void ServiceWorker::RunAfter(std::chrono::milliseconds delay, std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    delayed_.emplace(std::chrono::steady_clock::now() + delay, std::move(job));
  }
  changed_.notify_all();
}

void ServiceWorker::WaitIdle() {
  std::unique_lock lock(mutex_);
  // A delayed job still waiting for its time does not count as work here.
  changed_.wait(lock, [this] { return (jobs_.empty() && !busy_) || stopping_; });
}

void ServiceWorker::Loop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    std::function<void()> job;
    // Queued jobs go ahead of a delayed one that is already due.
    if (!jobs_.empty()) {
      job = std::move(jobs_.front());
      jobs_.pop_front();
    } else if (delayed_ && std::chrono::steady_clock::now() >= delayed_->first) {
      job = std::move(delayed_->second);
      delayed_.reset();
    } else {
      if (delayed_) {
        changed_.wait_until(lock, delayed_->first);
      } else {
        changed_.wait(lock);
      }
      continue;
    }
    busy_ = true;
    // Unlocked while the job runs, so it can itself call Run or RunAfter.
    lock.unlock();
    job();
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace engine
