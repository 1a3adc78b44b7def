/*
 * Pins down what a callback list does when it is changed or invoked again while it is running.
 * Callbacks write marks into a vector, and the order of the marks shows which ran and when.
 * Removal and clearing take effect at once, even for passes already under way, whereas additions
 * wait for the next Invoke. A nested Invoke runs to its end before the outer pass goes on.
 */
#include "engine/core/CallbackList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(CallbackList, RunsCallbacksInTheOrderAdded) {
  CallbackList<int> list;
  std::vector<std::string> seen;
  list.Add([&](int v) { seen.push_back(std::string("a") + std::to_string(v)); });
  list.Add([&](int v) { seen.push_back(std::string("b") + std::to_string(v)); });
  list.Invoke(7);
  EXPECT_EQ(seen, (std::vector<std::string>{"a7", "b7"}));
  EXPECT_EQ(list.Count(), 2);
}

TEST(CallbackList, RemoveByIdLeavesTheOthers) {
  CallbackList<> list;
  std::vector<int> seen;
  list.Add([&] { seen.push_back(1); });
  const CallbackId second = list.Add([&] { seen.push_back(2); });
  list.Add([&] { seen.push_back(3); });
  EXPECT_TRUE(list.Remove(second));
  // An id is spent once removed; a second attempt reports false and changes nothing.
  EXPECT_FALSE(list.Remove(second));
  list.Invoke();
  EXPECT_EQ(seen, (std::vector<int>{1, 3}));
  EXPECT_EQ(list.Count(), 2);
}

TEST(CallbackList, CallbackRemovedDuringInvokeBeforeItsTurnDoesNotRun) {
  CallbackList<> list;
  std::vector<int> seen;
  // Captured by reference because the id is known only after the first callback has been added. By
  // the time Invoke runs, it holds the real id.
  CallbackId third = 0;
  list.Add([&] {
    seen.push_back(1);
    list.Remove(third);
  });
  list.Add([&] { seen.push_back(2); });
  third = list.Add([&] { seen.push_back(3); });
  list.Invoke();
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(list.Count(), 2);
}

TEST(CallbackList, CallbackThatRemovesItselfRunsOnceAndTheRestStillRun) {
  CallbackList<> list;
  std::vector<int> seen;
  CallbackId self = 0;
  // The list must bear losing the entry it is just running and still go on to the next one. The
  // second Invoke then adds only another 2.
  self = list.Add([&] {
    seen.push_back(1);
    list.Remove(self);
  });
  list.Add([&] { seen.push_back(2); });
  list.Invoke();
  list.Invoke();
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 2}));
}

TEST(CallbackList, CallbackAddedDuringInvokeRunsFromTheNextInvoke) {
  CallbackList<> list;
  std::vector<int> seen;
  bool added = false;
  list.Add([&] {
    seen.push_back(1);
    // Without this guard the second Invoke would add 64 more callbacks.
    if (!added) {
      added = true;
      // Enough additions to move the list's storage while this callback is running.
      for (int i = 0; i < 64; ++i) list.Add([&] { seen.push_back(2); });
    }
  });
  list.Invoke();
  EXPECT_EQ(seen, (std::vector<int>{1}));
  list.Invoke();
  // One mark from the first Invoke, then one from the first callback and 64 from the added ones:
  // 66.
  EXPECT_EQ(seen.size(), 66u);
}

TEST(CallbackList, ClearDuringInvokeStopsTheRest) {
  CallbackList<> list;
  std::vector<int> seen;
  list.Add([&] {
    seen.push_back(1);
    list.Clear();
  });
  list.Add([&] { seen.push_back(2); });
  list.Invoke();
  EXPECT_EQ(seen, (std::vector<int>{1}));
  EXPECT_EQ(list.Count(), 0);
}

// A state machine whose per-state lists are callback lists: a transition made inside a callback runs
// the next state's list at once, before the rest of the present one.
TEST(CallbackList, TransitionInsideACallbackRunsTheNextListBeforeTheRestOfThisOne) {
  CallbackList<> countdown;
  CallbackList<> drive;
  std::vector<std::string> seen;
  countdown.Add([&] {
    seen.push_back("countdown.first");
    drive.Invoke();
  });
  countdown.Add([&] { seen.push_back("countdown.second"); });
  drive.Add([&] { seen.push_back("drive.first"); });
  drive.Add([&] { seen.push_back("drive.second"); });
  countdown.Invoke();
  EXPECT_EQ(seen, (std::vector<std::string>{"countdown.first", "drive.first", "drive.second", "countdown.second"}));
}

TEST(CallbackList, ReentrantInvokeOfTheSameListRunsItFullyInside) {
  CallbackList<int> list;
  std::vector<std::string> seen;
  list.Add([&](int depth) {
    seen.push_back(std::string("a") + std::to_string(depth));
    // Only the outer pass, with depth 0, invokes again, so the nesting ends after one level.
    if (depth == 0) list.Invoke(1);
  });
  list.Add([&](int depth) { seen.push_back(std::string("b") + std::to_string(depth)); });
  list.Invoke(0);
  EXPECT_EQ(seen, (std::vector<std::string>{"a0", "a1", "b1", "b0"}));
}

TEST(CallbackList, RemovalInsideANestedInvokeIsSeenByTheOuterOne) {
  CallbackList<int> list;
  std::vector<std::string> seen;
  CallbackId last = 0;
  list.Add([&](int depth) {
    seen.push_back(std::string("a") + std::to_string(depth));
    if (depth == 0) list.Invoke(1);
  });
  list.Add([&](int depth) {
    seen.push_back(std::string("b") + std::to_string(depth));
    // First reached in the nested pass, before either pass has come to the last callback, so no c
    // mark appears at all. The outer pass removes the same id again, which does no harm.
    list.Remove(last);
  });
  last = list.Add([&](int depth) { seen.push_back(std::string("c") + std::to_string(depth)); });
  list.Invoke(0);
  EXPECT_EQ(seen, (std::vector<std::string>{"a0", "a1", "b1", "b0"}));
  EXPECT_EQ(list.Count(), 2);
}

TEST(CallbackList, EmptyFunctionIsIgnored) {
  CallbackList<> list;
  // The id 0 stands for nothing added, which lets 0 serve as a starting value for ids not yet
  // assigned.
  EXPECT_EQ(list.Add(nullptr), 0u);
  EXPECT_EQ(list.Count(), 0);
  list.Invoke();
}

}  // namespace
}  // namespace engine
