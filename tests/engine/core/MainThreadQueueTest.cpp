/*
 * Checks a queue that any thread can post work to and that runs it on the thread calling Drain,
 * which returns how many items ran. The queue is static and shared by the tests, so each begins
 * with Clear.
 */
#include "engine/core/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace engine {
namespace {

TEST(MainThreadQueue, RunsWorkFromWorkersInPostingOrderOnDrain) {
  MainThreadQueue::Clear();
  std::vector<int> seen;
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) MainThreadQueue::Post([&seen, i] { seen.push_back(i); });
  });
  // Joining first makes all 100 posts complete before the checks.
  worker.join();
  EXPECT_TRUE(seen.empty());  // nothing runs until the main thread drains
  EXPECT_EQ(MainThreadQueue::Drain(), 100);
  ASSERT_EQ(seen.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
}

TEST(MainThreadQueue, WorkPostedDuringDrainWaitsForTheNextDrain) {
  MainThreadQueue::Clear();
  int runs = 0;
  MainThreadQueue::Post([&] {
    ++runs;
    // Drain must not pick this up in the same call, or work that reposts itself would never let it
    // return.
    MainThreadQueue::Post([&] { ++runs; });
  });
  EXPECT_EQ(MainThreadQueue::Drain(), 1);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(MainThreadQueue::Drain(), 1);
  EXPECT_EQ(runs, 2);
}

TEST(MainThreadQueue, ManyWorkersPostingAtOnceLoseNothing) {
  MainThreadQueue::Clear();
  int total = 0;
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w)
    workers.emplace_back([&] {
      // The plain int needs no lock: workers only post, and the increments run in Drain.
      for (int i = 0; i < 250; ++i) MainThreadQueue::Post([&] { ++total; });
    });
  for (auto& w : workers) w.join();
  MainThreadQueue::Drain();
  EXPECT_EQ(total, 1000);
}

}  // namespace
}  // namespace engine
