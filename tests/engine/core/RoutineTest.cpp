/*
 * Checks how coroutine routines and delayed calls owned by a component start, wait, resume and
 * end. The tests start work on a component, step the loop by a set number of frames and compare
 * the journal or a counter with what those frames should have produced. Entries carry the frame
 * they were written in, and a frame lasts 1/60 s unless a test changes it, so a wait in seconds
 * maps to an exact frame. Taking the journal also empties it, so each comparison covers just the
 * entries since the last one.
 */
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "tests/engine/core/LifecycleRecorder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {
using testing::AddRecorder;
using testing::Journal;
using testing::Recorder;
using Entries = std::vector<std::string>;

struct Host : Component {};

// Sets a flag when the routine's frame is freed, to see that stopping really ends a routine.
struct FreedFlag {
  // Must point to a bool that outlives the routine's frame, since the destructor writes through
  // it.
  bool* freed;
  ~FreedFlag() { *freed = true; }
};

// Work done before any frame has run is stamped "@0", which tells a routine's immediate first
// stretch from its later resumptions.
std::string At(const char* what) { return std::string(what) + "@" + std::to_string(Time::frameCount()); }

class Routines : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed step of 1000 s never comes due in these short runs, so fixed updates stay out of
    // them.
    Time::SetFixedDeltaTime(1000.0f);
    host = Object::Create("host")->AddComponent<Host>();
  }
  void Frames(int n) { engine.loop().RunFrames(n); }

  // Declared before the engine and so destroyed after it: routines hold references to the journal
  // and may still be alive when the engine goes.
  Journal journal;
  Engine engine;
  Host* host = nullptr;
};

// The coroutine frame keeps a reference, not a copy, so the journal must outlive the routine.
Routine CountFrames(Journal& journal, int frames) {
  journal.entries.push_back(At("begin"));
  for (int i = 0; i < frames; ++i) {
    co_await NextFrame();
    journal.entries.push_back(At("next"));
  }
}

TEST_F(Routines, RunsAtOnceToItsFirstWaitThenOncePerFrame) {
  RoutineHandle handle = host->StartRoutine(CountFrames(journal, 2));
  EXPECT_EQ(journal.Take(), (Entries{"begin@0"}));
  EXPECT_TRUE(handle.running());
  // Two frames use up both waits and the body returns in frame 2; the third shows that an ended
  // routine is not resumed.
  Frames(3);
  EXPECT_EQ(journal.Take(), (Entries{"next@1", "next@2"}));
  EXPECT_FALSE(handle.running());
}

Routine WaitScaled(Journal& journal, float seconds) {
  co_await Seconds(seconds);
  journal.entries.push_back(At("scaled"));
}
Routine WaitReal(Journal& journal, float seconds) {
  co_await RealSeconds(seconds);
  journal.entries.push_back(At("real"));
}

TEST_F(Routines, SecondsFollowScaledTime) {
  host->StartRoutine(WaitScaled(journal, 0.1f));  // six frames of 1/60 s
  Frames(5);
  EXPECT_TRUE(journal.entries.empty());
  Frames(1);
  EXPECT_EQ(journal.Take(), (Entries{"scaled@6"}));

  // At half speed a frame adds 1/120 s, so a wait of 0.1 s begun after frame 6 ends in frame 18.
  Time::SetTimeScale(0.5f);
  host->StartRoutine(WaitScaled(journal, 0.1f));  // now twelve frames
  Frames(12);
  EXPECT_EQ(journal.Take(), (Entries{"scaled@18"}));
}

TEST_F(Routines, TimeScaleZeroFreezesSecondsButNotRealSeconds) {
  host->StartRoutine(WaitScaled(journal, 0.1f));
  host->StartRoutine(WaitReal(journal, 0.1f));
  // Both waits have already begun. Real time reaches 0.1 s in frame 6, while the scaled wait still
  // has its full 0.1 s to go after frame 100 and ends in frame 106.
  Time::SetTimeScale(0.0f);
  Frames(100);
  EXPECT_EQ(journal.Take(), (Entries{"real@6"}));
  EXPECT_FLOAT_EQ(Time::time(), 0.0f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
  Time::SetTimeScale(1.0f);
  Frames(6);
  EXPECT_EQ(journal.Take(), (Entries{"scaled@106"}));
}

TEST_F(Routines, SecondsWaitsAtLeastOneFrame) {
  host->StartRoutine(WaitScaled(journal, 0.0f));
  EXPECT_TRUE(journal.entries.empty());
  Frames(1);
  EXPECT_EQ(journal.Take(), (Entries{"scaled@1"}));
}

Routine AtEndOfFrame(Journal& journal) {
  co_await EndOfFrame();
  journal.entries.push_back(At("endOfFrame"));
  co_await EndOfFrame();  // awaited in the end-of-frame phase: the next frame's end
  journal.entries.push_back(At("endOfFrame"));
}

TEST_F(Routines, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
  Recorder* r = AddRecorder(Object::Create("r"), journal, "r");
  // Lets the recorder's first-frame hooks pass and drops them, so the entries compared below begin
  // with frame 2.
  Frames(1);
  journal.Take();
  r->onUpdate = [&](Recorder& self) {
    self.StartRoutine(AtEndOfFrame(journal));
    // Without this, frame 3 would start a second routine.
    self.onUpdate = nullptr;
  };
  Frames(2);
  EXPECT_EQ(journal.Take(), (Entries{"r.Update", "r.LateUpdate", "endOfFrame@2", "r.Update", "r.LateUpdate", "endOfFrame@3"}));
}

TEST_F(Routines, WaitUntilGoesOnInTheFrameTheConditionHolds) {
  int counter = 0;
  // Takes its data as parameters because those live in the coroutine frame. Captures would live in
  // the closure object, which a suspended coroutine does not keep alive.
  auto routine = [](Journal& journal, int& counter) -> Routine {
    co_await WaitUntil([&] { return counter >= 3; });
    journal.entries.push_back(At("until"));
    co_await WaitUntil([] { return true; });  // already true: no wait
    journal.entries.push_back(At("again"));
    co_await WaitWhile([&] { return counter < 5; });
    journal.entries.push_back(At("while"));
  };
  host->StartRoutine(routine(journal, counter));
  for (int i = 0; i < 6; ++i) {
    // Raised before the frame runs, so inside a frame the counter equals the frame number: the
    // first condition holds in frame 3 and the last wait ends in frame 5.
    ++counter;
    Frames(1);
  }
  EXPECT_EQ(journal.Take(), (Entries{"until@3", "again@3", "while@5"}));
}

TEST_F(Routines, AwaitingASceneLoadGoesOnTheFrameAfterItCompletes) {
  SceneManager::RegisterScene("Extra", 1, [](Scene&) {});
  auto routine = [](Journal& journal) -> Routine {
    AsyncOperationPtr op = SceneManager::LoadSceneAsync("Extra", LoadSceneMode::Additive);
    co_await op;
    journal.entries.push_back(At("loaded") + (op->isDone() ? " done" : " not done"));
  };
  host->StartRoutine(routine(journal));
  // The load completes at the end of frame 3, so the waiting routine goes on in frame 4.
  Frames(5);
  EXPECT_EQ(journal.Take(), (Entries{"loaded@4 done"}));
}

Routine Inner(Journal& journal) {
  journal.entries.push_back(At("inner.start"));
  co_await NextFrame();
  journal.entries.push_back(At("inner.end"));
}
Routine Outer(Journal& journal) {
  journal.entries.push_back(At("outer.before"));
  // The inner routine starts within the await, and its end resumes the outer one in the same
  // frame. So frame 1 holds inner.end, outer.after and the second inner.start.
  co_await Inner(journal);
  journal.entries.push_back(At("outer.after"));
  co_await Inner(journal);
  journal.entries.push_back(At("outer.done"));
}

TEST_F(Routines, AwaitingARoutineRunsItAndGoesOnWhenItEnds) {
  RoutineHandle handle = host->StartRoutine(Outer(journal));
  Frames(3);
  EXPECT_EQ(journal.Take(), (Entries{"outer.before@0", "inner.start@0", "inner.end@1", "outer.after@1", "inner.start@1",
                                     "inner.end@2", "outer.done@2"}));
  EXPECT_FALSE(handle.running());
}

TEST_F(Routines, AwaitingAHandleOfAnotherComponentsRoutine) {
  Host* other = Object::Create("other")->AddComponent<Host>();
  RoutineHandle counting = other->StartRoutine(CountFrames(journal, 2));
  auto waiter = [](Journal& journal, RoutineHandle target) -> Routine {
    co_await target;
    journal.entries.push_back(At("after"));
  };
  host->StartRoutine(waiter(journal, counting));
  Frames(1);
  // The waiter resumes during this call: no frame runs before the check, and "after" still carries
  // frame 1.
  other->StopRoutine(counting);  // a stopped routine releases its waiters as well
  EXPECT_EQ(journal.Take(), (Entries{"begin@0", "next@1", "after@1"}));
}

Routine Forever(Journal& journal, bool& freed) {
  // The endless loop never leaves this scope, so the destructor runs only when the suspended frame
  // is destroyed.
  FreedFlag flag{&freed};
  for (;;) {
    co_await NextFrame();
    journal.entries.push_back(At("tick"));
  }
}

TEST_F(Routines, StopAllRoutinesEndsThemAndFreesTheirState) {
  bool freedA = false;
  bool freedB = false;
  host->StartRoutine(Forever(journal, freedA));
  host->StartRoutine(Forever(journal, freedB));
  Frames(1);
  host->StopAllRoutines();
  EXPECT_TRUE(freedA);
  EXPECT_TRUE(freedB);
  Frames(2);
  EXPECT_EQ(journal.Take(), (Entries{"tick@1", "tick@1"}));
}

TEST_F(Routines, RoutineMayStopItselfFromInside) {
  auto selfStopping = [](Journal& journal, Host* host) -> Routine {
    co_await NextFrame();
    // A coroutine cannot be destroyed while it is executing, so the stop takes effect at its next
    // wait.
    host->StopAllRoutines();
    journal.entries.push_back(At("stopped"));  // runs on to its next wait, then ends
    co_await NextFrame();
    journal.entries.push_back(At("never"));
  };
  host->StartRoutine(selfStopping(journal, host));
  Frames(3);
  EXPECT_EQ(journal.Take(), (Entries{"stopped@1"}));
}

struct Owner : Component {
  bool* freed = nullptr;
  Journal* journal = nullptr;
  // Dereferences both pointers, so they must be set before the first frame. The routine starts in
  // frame 1, which makes frame 2 its first tick.
  void Start() override { StartRoutine(Forever(*journal, *freed)); }
};

TEST_F(Routines, DestroyingTheOwnerEndsItsRoutines) {
  bool freed = false;
  Object* o = Object::Create("owner");
  Owner* owner = o->AddComponent<Owner>();
  owner->freed = &freed;
  owner->journal = &journal;
  Frames(2);
  Object::Destroy(o);
  Frames(1);  // still ticks this frame, then goes at its end
  EXPECT_TRUE(freed);
  Frames(2);
  EXPECT_EQ(journal.Take(), (Entries{"tick@2", "tick@3"}));
}

TEST_F(Routines, DeactivatingTheObjectEndsRoutinesButDisablingTheComponentDoesNot) {
  bool freedByDisable = false;
  host->StartRoutine(Forever(journal, freedByDisable));
  host->SetEnabled(false);
  Frames(1);
  EXPECT_FALSE(freedByDisable);
  EXPECT_EQ(journal.Take(), (Entries{"tick@1"}));

  // Deactivation frees the routine within the call; the flag is checked with no frame in between.
  host->gameObject()->SetActive(false);
  EXPECT_TRUE(freedByDisable);
  LogCapture log;
  // Not even "begin" is written: a routine's body does not run until StartRoutine accepts it.
  EXPECT_FALSE(host->StartRoutine(CountFrames(journal, 1)));
  EXPECT_EQ(log.Count("Routine not started because the object \"host\" is inactive"), 1);
  Frames(2);
  EXPECT_TRUE(journal.Take().empty());
}

TEST_F(Routines, RoutineThatThrowsEndsWithALoggedError) {
  auto failing = []() -> Routine {
    co_await NextFrame();
    // Must be caught where the routine is resumed, or it would escape through RunFrames and fail
    // the test.
    throw std::runtime_error("track missing");
  };
  LogCapture log;
  RoutineHandle handle = host->StartRoutine(failing());
  Frames(2);
  EXPECT_FALSE(handle.running());
  EXPECT_EQ(log.Count("Routine ended by an error: track missing"), 1);
}

TEST_F(Routines, InvokeRunsOnceAfterTheDelayInScaledTime) {
  host->Invoke([&] { journal.entries.push_back(At("invoked")); }, 0.1f);
  EXPECT_TRUE(host->IsInvoking());
  Frames(10);
  EXPECT_EQ(journal.Take(), (Entries{"invoked@6"}));
  EXPECT_FALSE(host->IsInvoking());
}

TEST_F(Routines, InvokeRepeatingRunsEveryPeriodUntilCancelledAndFreezesAtTimeScaleZero) {
  host->InvokeRepeating([&] { journal.entries.push_back(At("beat")); }, 0.05f, 0.1f);
  Frames(15);  // due at 0.05 (frame 3) and 0.15 (frame 9), 0.25 (frame 15)
  EXPECT_EQ(journal.Take(), (Entries{"beat@3", "beat@9", "beat@15"}));
  Time::SetTimeScale(0.0f);
  Frames(30);
  EXPECT_TRUE(journal.entries.empty());
  Time::SetTimeScale(1.0f);
  // The pause held the schedule at 0.25 s through frame 45. The next beat is due at 0.35 s, six
  // frames later, in frame 51.
  Frames(6);
  EXPECT_EQ(journal.Take(), (Entries{"beat@51"}));
  host->CancelInvoke();
  EXPECT_FALSE(host->IsInvoking());
  Frames(12);
  EXPECT_TRUE(journal.entries.empty());
}

TEST_F(Routines, InvokeRepeatingCatchesUpOnLongFrames) {
  engine.loop().settings().frameTime = 0.25;
  int beats = 0;
  // Calls due within one long frame are made one after another in it; the one at 0.3 s is left for
  // a later frame.
  host->InvokeRepeating([&] { ++beats; }, 0.0f, 0.1f);
  Frames(1);  // 0, 0.1, 0.2 are all due by 0.25
  EXPECT_EQ(beats, 3);
}

TEST_F(Routines, CancelOneInvokeKeepsTheOthersAndBadRatesAreRefused) {
  int a = 0;
  int b = 0;
  InvokeId first = host->Invoke([&] { ++a; }, 0.05f);
  host->Invoke([&] { ++b; }, 0.05f);
  host->CancelInvoke(first);
  LogCapture log;
  // When catching up, a period of 0 would never move the due time past the present. The refusal
  // returns id 0, and since this call and the cancelled one both raise a, its staying 0 covers
  // both.
  EXPECT_EQ(host->InvokeRepeating([&] { ++a; }, 0.0f, 0.0f), 0u);
  EXPECT_EQ(log.Count("InvokeRepeating needs a repeat rate above 0, got 0"), 1);
  Frames(5);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
}

TEST_F(Routines, InvokesEndWhenTheOwnerIsDestroyed) {
  int calls = 0;
  host->InvokeRepeating([&] { ++calls; }, 0.0f, 0.02f);
  Frames(1);
  // Five more frames cover over 0.08 s, enough for several calls at this period if the schedule
  // outlived its owner.
  const int before = calls;
  Object::DestroyImmediate(host->gameObject());
  Frames(5);
  EXPECT_EQ(calls, before);
}

}  // namespace
}  // namespace engine
