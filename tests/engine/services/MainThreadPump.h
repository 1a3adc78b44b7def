#pragma once
// Runs the main thread's queue, as the game loop does each frame, until a condition holds or a
// generous limit passes (a safety net against a hung test, never a timing check).
#include "engine/core/MainThreadQueue.h"

#include <chrono>
#include <functional>
#include <thread>

namespace testing_support {

inline bool PumpMainThreadUntil(const std::function<bool()>& condition,
                                std::chrono::seconds limit = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    engine::MainThreadQueue::Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace testing_support
