#pragma once
// Work handed to the main thread from other threads (web requests, file reads, service backends).
// All game code runs on the main thread and takes no locks, so a worker never touches game state
// itself: it posts a function here, and the game loop runs it at the start of the next frame.
#include <functional>

namespace engine {

class MainThreadQueue {
 public:
  // Thread-safe. The function runs on the main thread during a later Drain(), in posting order.
  static void Post(std::function<void()> work);

  // Main thread only. Runs every function posted before this call, in order; work posted while it
  // runs (by the work itself or by a worker) waits for the next Drain, so one frame cannot spin forever.
  // Returns how many functions ran.
  static int Drain();

  // Drops pending work without running it (a fresh engine starts with an empty queue).
  static void Clear();

  static int PendingCount();
};

}  // namespace engine
