/*
 * Keeps one process-wide list of functions behind one mutex: posting appends to it, draining takes
 * the whole list and runs it, and clearing takes it and runs nothing.
 */
#include "engine/core/MainThreadQueue.h"

#include <mutex>
#include <vector>

namespace engine {

namespace {
std::mutex& QueueMutex() {
  static std::mutex mutex;
  return mutex;
}
std::vector<std::function<void()>>& Pending() {
  static std::vector<std::function<void()>> pending;
  return pending;
}
}  // namespace

void MainThreadQueue::Post(std::function<void()> work) {
  if (!work) return;
  std::lock_guard lock(QueueMutex());
  Pending().push_back(std::move(work));
}

int MainThreadQueue::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(QueueMutex());
    batch.swap(Pending());
  }
  // Run outside the lock: the work may post more.
  for (auto& work : batch) work();
  return static_cast<int>(batch.size());
}

void MainThreadQueue::Clear() {
  // Declared outside the locked block so the functions, and whatever they captured, are destroyed
  // after the mutex is released; a destructor among them may then call Post without deadlocking.
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard lock(QueueMutex());
    dropped.swap(Pending());
  }
}

int MainThreadQueue::PendingCount() {
  std::lock_guard lock(QueueMutex());
  return static_cast<int>(Pending().size());
}

}  // namespace engine
