/*
 * Carries a coroutine from its creation to its waits. A Routine owns the frame until it is
 * released; after that, each co_await writes what the routine waits for into its RoutineState,
 * which the scheduler reads to decide when to resume the frame. The scheduler sets the promise's
 * state pointer before the first resume, so awaiters inside a started routine find it filled in.
 */
#include "engine/core/Routine.h"

#include "engine/core/Engine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"

#include <exception>

namespace engine {

// Called while the exception is still being handled, so the bare throw brings it back to read its
// type. Returning normally leads to the final suspend, where the scheduler sees the frame as done.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("Routine ended by an error: {}", e.what());
  } catch (...) {
    Log::Error("Routine ended by an error");
  }
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

// Returning false lets the parent go straight on. The child runs inside StartNested up to its
// first wait, so the parent is marked as waiting only afterwards; marked earlier, a child that
// ends at once would make Finish resume a parent that is still executing.
bool Routine::NestedAwaiter::await_suspend(Handle parent) {
  RoutineState* state = parent.promise().state;
  Engine* engine = Engine::Current();
  if (!state || !engine) {
    child.destroy();
    return false;
  }
  childState = engine->routines().StartNested(state->owner, child);
  child = {};
  if (!childState || childState->finished) return false;
  state->waitKind = RoutineWaitKind::Routine;
  state->awaited = childState;
  return true;
}

bool RoutineHandle::running() const { return state_ && !state_->finished; }

bool RoutineHandle::Awaiter::await_ready() const noexcept { return !target || target->finished; }

void RoutineHandle::Awaiter::await_suspend(Routine::Handle waiting) {
  RoutineState* state = waiting.promise().state;
  state->waitKind = RoutineWaitKind::Routine;
  state->awaited = target;
}

bool RoutineWait::await_ready() const noexcept {
  switch (kind) {
    case RoutineWaitKind::Operation: return !operation || operation->isDone();
    case RoutineWaitKind::Condition: return !condition || condition();
    default: return false;
  }
}

void RoutineWait::await_suspend(Routine::Handle waiting) {
  RoutineState* state = waiting.promise().state;
  Engine* engine = Engine::Current();
  const TimeState& time = engine->time();
  state->waitKind = kind;
  state->suspendFrame = time.frameCount;
  state->condition = condition;
  state->operation = operation;
  switch (kind) {
    case RoutineWaitKind::ScaledTime: state->resumeAt = time.time + duration; break;
    case RoutineWaitKind::RealTime: state->resumeAt = time.unscaledTime + duration; break;
    // Awaited in Update of frame 10 this gives 10; awaited in that frame's end-of-frame phase, or
    // between frames after it, it gives 11.
    case RoutineWaitKind::EndOfFrame: {
      const LoopPhase phase = engine->routines().phase();
      const bool thisFrame = phase != LoopPhase::BetweenFrames && phase != LoopPhase::EndOfFrame;
      state->resumeAt = thisFrame ? time.frameCount : time.frameCount + 1;
      break;
    }
    default: break;
  }
}

RoutineWait NextFrame() { return RoutineWait{RoutineWaitKind::NextFrame, 0.0, {}, nullptr}; }
RoutineWait Seconds(float seconds) { return RoutineWait{RoutineWaitKind::ScaledTime, seconds, {}, nullptr}; }
RoutineWait RealSeconds(float seconds) { return RoutineWait{RoutineWaitKind::RealTime, seconds, {}, nullptr}; }
RoutineWait EndOfFrame() { return RoutineWait{RoutineWaitKind::EndOfFrame, 0.0, {}, nullptr}; }
RoutineWait WaitUntil(std::function<bool()> condition) {
  return RoutineWait{RoutineWaitKind::Condition, 0.0, std::move(condition), nullptr};
}
RoutineWait WaitWhile(std::function<bool()> condition) {
  // An empty condition counts as met, so it is passed on unwrapped; calling it inside the lambda
  // would throw std::bad_function_call.
  if (!condition) return WaitUntil({});
  return WaitUntil([condition = std::move(condition)] { return !condition(); });
}

}  // namespace engine
