/*
 * Drives coroutine frames through their waits and runs delayed calls on scaled game time. Starting
 * a routine runs it at once up to its first wait; from then on the phase runs ask Due whether the
 * wait is over, and Finish wakes the routines that awaited an ended one. Resumed code may start or
 * stop routines while a list is being walked, so entries are only marked finished or cancelled and
 * get erased once no phase run is active.
 */
#include "engine/core/RoutineScheduler.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

namespace {
// Clocks add up float frame times; a wait of exactly n frames must not slip a frame on rounding.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
  for (auto& state : routines_) {
    // A coroutine frame may be destroyed only while it is suspended, so an executing one is left
    // alone. Routines waiting for this one are not resumed here.
    if (state->frame && !state->executing) state->frame.destroy();
    state->frame = {};
    state->finished = true;
  }
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  return RoutineHandle(StartNested(owner, routine.Release()));
}

std::shared_ptr<RoutineState> RoutineScheduler::StartNested(Component* owner, Routine::Handle frame) {
  if (!frame) return nullptr;
  auto state = std::make_shared<RoutineState>();
  state->frame = frame;
  state->owner = owner;
  frame.promise().state = state.get();
  routines_.push_back(state);
  Resume(state);
  return state;
}

// Old wait data is cleared before resuming, because the next co_await fills it in anew during
// resume(). A stop that arrives while the frame runs only sets finished; the check at the end then
// destroys the frame once it has suspended.
void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& state) {
  if (state->finished || !state->frame) return;
  state->waitKind = RoutineWaitKind::None;
  state->condition = nullptr;
  state->operation = nullptr;
  state->awaited = nullptr;
  state->executing = true;
  state->frame.resume();
  state->executing = false;
  if (state->finished || state->frame.done()) Finish(state);
}

void RoutineScheduler::Finish(const std::shared_ptr<RoutineState>& state) {
  if (state->frame && !state->executing) {
    state->frame.destroy();
    state->frame = {};
  }
  state->finished = true;
  if (state->executing) return;  // the frame goes when it suspends (Resume calls back here)
  // Whoever awaited this routine goes on now.
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    // A copy, since the resumed routine may start others and reallocate routines_. The waiter goes
    // on within this call, not in the next phase.
    std::shared_ptr<RoutineState> waiter = routines_[i];
    if (!waiter->finished && waiter->waitKind == RoutineWaitKind::Routine && waiter->awaited == state) Resume(waiter);
  }
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& state) {
  if (!state || state->finished) return;
  state->finished = true;
  Finish(state);
}

void RoutineScheduler::StopAll(Component* owner) {
  // The size is read anew at each step, so routines this owner gains while waiters are being
  // resumed are stopped as well.
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    std::shared_ptr<RoutineState> state = routines_[i];
    if (state->owner == owner && !state->finished) Stop(state);
  }
}

bool RoutineScheduler::HasRoutines(const Component* owner) const {
  return std::any_of(routines_.begin(), routines_.end(),
                     [owner](const auto& s) { return s->owner == owner && !s->finished; });
}

int RoutineScheduler::RoutineCount() const {
  return static_cast<int>(std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->finished; }));
}

void RoutineScheduler::Forget(Component* owner) {
  StopAll(owner);
  // Stopped entries can linger until the next drop. With the owner cleared, a later component at
  // the same address cannot match them.
  for (auto& state : routines_)
    if (state->owner == owner) state->owner = nullptr;
  CancelInvoke(owner);
}

// For timed waits and conditions the frame check comes first, so even a wait of zero seconds lasts
// until the next frame. Operations and awaited routines have no such check.
bool RoutineScheduler::Due(const RoutineState& s) const {
  switch (s.waitKind) {
    case RoutineWaitKind::NextFrame: return time_.frameCount > s.suspendFrame;
    case RoutineWaitKind::ScaledTime:
      return time_.frameCount > s.suspendFrame && time_.time + kTimeEpsilon >= s.resumeAt;
    case RoutineWaitKind::RealTime:
      return time_.frameCount > s.suspendFrame && time_.unscaledTime + kTimeEpsilon >= s.resumeAt;
    case RoutineWaitKind::Condition: return time_.frameCount > s.suspendFrame && (!s.condition || s.condition());
    case RoutineWaitKind::Operation: return !s.operation || s.operation->isDone();
    case RoutineWaitKind::Routine: return !s.awaited || s.awaited->finished;
    default: return false;
  }
}

void RoutineScheduler::RunRoutinePhase() {
  ++running_;
  // Routines started during the walk have already run to their first wait, so they are first
  // examined in the next phase run.
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count && i < routines_.size(); ++i) {
    std::shared_ptr<RoutineState> state = routines_[i];
    if (!state->finished && !state->executing && state->waitKind != RoutineWaitKind::EndOfFrame && Due(*state))
      Resume(state);
  }
  --running_;
  RunTimers();
  DropFinished();
}

void RoutineScheduler::RunEndOfFrame() {
  ++running_;
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count && i < routines_.size(); ++i) {
    std::shared_ptr<RoutineState> state = routines_[i];
    if (!state->finished && !state->executing && state->waitKind == RoutineWaitKind::EndOfFrame &&
        time_.frameCount >= static_cast<int>(state->resumeAt))
      Resume(state);
  }
  --running_;
  DropFinished();
}

void RoutineScheduler::DropFinished() {
  if (running_ > 0) return;
  std::erase_if(routines_, [](const auto& s) { return s->finished && !s->executing; });
}

InvokeId RoutineScheduler::Invoke(Component* owner, std::function<void()> call, float delay, float repeatRate) {
  Timer timer;
  timer.id = ++lastTimerId_;
  timer.owner = owner;
  timer.call = std::move(call);
  // A negative delay counts as zero, and even zero waits for the next RunTimers. A call added from
  // within a timed call lies beyond that run's count and waits for the following one.
  timer.due = time_.time + std::max(0.0f, delay);
  timer.repeatRate = repeatRate;
  timers_.push_back(std::move(timer));
  return lastTimerId_;
}

void RoutineScheduler::CancelInvoke(Component* owner) {
  for (Timer& t : timers_)
    if (t.owner == owner) t.cancelled = true;
}

void RoutineScheduler::CancelInvoke(Component* owner, InvokeId id) {
  for (Timer& t : timers_)
    if (t.owner == owner && t.id == id) t.cancelled = true;
}

bool RoutineScheduler::IsInvoking(const Component* owner) const {
  return std::any_of(timers_.begin(), timers_.end(), [owner](const Timer& t) { return t.owner == owner && !t.cancelled; });
}

void RoutineScheduler::RunTimers() {
  ++running_;
  const std::size_t count = timers_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A repeating call catches up on every period that passed (bounded by the frame's length).
    while (!timers_[i].cancelled && time_.time + kTimeEpsilon >= timers_[i].due) {
      std::function<void()> call = timers_[i].call;  // the call may add timers and move the vector
      // With due at 1.0, a rate of 0.5 and the clock at 2.0, the call runs three times and due
      // ends at 2.5. The timer is updated before the call, so a one-shot no longer counts as
      // invoking during its own call, and a repeating call can cancel its remaining repeats.
      if (timers_[i].repeatRate > 0.0f) {
        timers_[i].due += timers_[i].repeatRate;
      } else {
        timers_[i].cancelled = true;
      }
      call();
    }
  }
  --running_;
  if (running_ == 0) std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });
}

}  // namespace engine
