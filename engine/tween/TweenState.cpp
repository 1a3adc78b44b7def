/*
 * Runs a tween's clock, phases and loops. Advance drives a free tween by time steps, while
 * RenderNested receives an absolute time from the sequence that owns it. Both go through
 * RenderPosition, which splits a position into a loop index and a time within that loop for Apply.
 * elapsed_ leaves out the delay.
 */
#include "engine/tween/TweenState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

double TweenState::TotalSpan() const {
  if (loops < 0) return std::numeric_limits<double>::infinity();
  return double(delay) + double(LoopDuration()) * loops;
}

void TweenState::Advance(double dt) {
  if (!active()) return;
  if (!started_) {
    delayElapsed_ += dt;
    if (delayElapsed_ < delay) return;
    // Time beyond the delay is not lost: with a delay of 0.5, 0.4 already waited and a step of
    // 0.2, play starts at 0.1.
    dt = delayElapsed_ - delay;
    started_ = true;
    phase_ = Phase::Playing;
    Begin();
    if (!active()) return;
  }
  elapsed_ += dt;
  const double playTime = TotalSpan() - delay;
  // While this is set, a Complete called from inside the render is only noted, and is carried out
  // below.
  rendering_ = true;
  RenderPosition(std::min(elapsed_, playTime));
  rendering_ = false;
  if (!active()) return;
  if (completeRequested_ || elapsed_ >= playTime) Complete();
}

void TweenState::Complete() {
  if (!active() || nested_) return;
  if (loops < 0) return;  // endless loops have no end to jump to
  if (rendering_) {
    completeRequested_ = true;  // finished once the present render returns
    return;
  }
  if (!started_) {
    started_ = true;
    Begin();
    if (!active()) return;
  }
  elapsed_ = TotalSpan() - delay;
  rendering_ = true;
  RenderPosition(elapsed_);
  rendering_ = false;
  if (active()) Finish();
}

void TweenState::Kill() {
  if (active()) phase_ = Phase::Killed;
}

void TweenState::Finish() {
  // Set before the callback, so a Complete or Kill made from it finds the tween inactive and does
  // nothing.
  phase_ = Phase::Completed;
  if (onComplete) onComplete();
}

void TweenState::RenderNested(double time) {
  if (!started_) {
    if (time < delay) return;
    started_ = true;
    phase_ = Phase::Playing;
    Begin();
  }
  // Inside a sequence a tween plays its loops once through; endless loops count as one.
  const int count = loops < 0 ? 1 : loops;
  const double playTime = double(LoopDuration()) * count;
  elapsed_ = std::clamp(time - delay, 0.0, playTime);
  RenderPosition(elapsed_, count);
  // The sequence may render this tween again after its end, so the flag keeps the completion from
  // repeating.
  if (elapsed_ >= playTime && !completionFired_) {
    completionFired_ = true;
    if (onComplete) onComplete();
  }
}

void TweenState::RenderPosition(double position) {
  RenderPosition(position, loops < 0 ? std::numeric_limits<int>::max() : std::max(1, loops));
}

void TweenState::RenderPosition(double position, int count) {
  const double d = LoopDuration();
  int loop = 0;
  double u = d;
  if (d > 0.0) {
    loop = static_cast<int>(std::floor(position / d));
    u = position - loop * d;
    // The exact end belongs to the last loop: with d = 1 and 3 loops, position 3 gives loop 2 at u
    // = 1, not the start of a fourth.
    if (loop >= count) {
      loop = count - 1;
      u = d;
    }
  } else {
    loop = count == std::numeric_limits<int>::max() ? 0 : count - 1;
  }
  const bool forward = loopType == LoopType::Restart || loop % 2 == 0;
  Apply(forward ? u : d - u, loop);
}

void ValueTweenState::Apply(double loopTime, int /*loopIndex*/) {
  if (!apply) return;
  const double d = LoopDuration();
  // A zero-length tween goes straight to its end value, which also avoids dividing by zero.
  const float t = d > 0.0 ? static_cast<float>(loopTime / d) : 1.0f;
  apply(Easing::Evaluate(ease, t));
}

}  // namespace engine
