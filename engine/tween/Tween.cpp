/*
 * Carries settings and commands from a handle to the TweenState it shares with its copies, so a
 * change through one handle shows in the others. Setters return the handle for chaining and skip
 * an empty one. Complete and Kill first ask Controllable, which refuses tweens owned by a
 * sequence.
 */
#include "engine/tween/Tween.h"

#include "engine/log/Log.h"

namespace engine {

bool Tween::Controllable(const char* operation) const {
  if (!state_) return false;
  if (state_->nested()) {
    Log::Warning("Tween: {} is refused for a tween inside a sequence; use the sequence", operation);
    return false;
  }
  return true;
}

Tween& Tween::SetEase(Ease ease) {
  if (state_) state_->ease = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  // Fixed once started, because the play time is worked out by subtracting the delay from the
  // total span.
  if (state_ && !state_->started()) state_->delay = seconds > 0.0f ? seconds : 0.0f;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (state_ && !state_->started()) {
    // Any negative count becomes -1 and 0 becomes 1, so a tween plays at least once.
    state_->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    state_->loopType = type;
  }
  return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
  if (state_) state_->unscaledTime = unscaled;
  return *this;
}

Tween& Tween::SetTarget(TweenTarget target) {
  if (state_) state_->target = std::move(target);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (state_) state_->onComplete = std::move(callback);
  return *this;
}

void Tween::Complete() {
  if (!Controllable("Complete")) return;
  // Completing renders the end position, which needs living targets; without them the tween is
  // killed and its completion does not run.
  if (!state_->TargetsAlive()) {
    state_->Kill();
    return;
  }
  state_->Complete();
}

void Tween::Kill(bool complete) {
  if (!Controllable("Kill")) return;
  if (complete) Complete();
  // Ends an endless tween, which Complete leaves active; a completed one is not changed.
  state_->Kill();
}

bool Tween::IsActive() const { return state_ && state_->active(); }
bool Tween::IsPlaying() const { return state_ && state_->active() && state_->started(); }
bool Tween::IsComplete() const { return state_ && state_->phase() == TweenState::Phase::Completed; }
float Tween::Elapsed() const { return state_ ? state_->elapsed() : 0.0f; }

float Tween::Duration(bool includeLoops) const {
  if (!state_) return 0.0f;
  return includeLoops ? static_cast<float>(state_->TotalSpan()) : state_->LoopDuration();
}

}  // namespace engine
