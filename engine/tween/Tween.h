#pragma once
// Handles to running tweens, made by the functions of Tweens.h. A handle is cheap to copy; an empty
// handle, or one whose tween has ended, does nothing. Settings are meant to be given right after the
// tween is made, before its first frame:
//
//   Tweens::Move(camera->transform(), spot, 0.5f).SetEase(Ease::InCubic).OnComplete([] { ... });
//
//   Sequence s = Tweens::NewSequence();
//   s.Append(Tweens::Move(t, p, 1.0f).SetEase(Ease::InCubic));
//   s.Append(Tweens::LookAt(t, target, 1.0f));
//   s.Join(Tweens::Move(t, q, 2.0f).SetEase(Ease::InOutCubic));
//   s.OnComplete([] { EnableOrbit(); });
//
// Tweens inside a sequence are driven by it: complete, kill and ask the sequence.
#include "engine/tween/Ease.h"
#include "engine/tween/TweenState.h"
#include "engine/tween/TweenTarget.h"

#include <functional>
#include <memory>

namespace engine {

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenState> state) : state_(std::move(state)) {}

  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  // Loops in all (-1: forever); a yoyo loop plays backwards every second time.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Driven by unscaled time: goes on while the time scale is 0 (pause menus).
  Tween& SetUnscaledTime(bool unscaled = true);
  Tween& SetTarget(TweenTarget target);
  Tween& OnComplete(std::function<void()> callback);

  // Jumps to the end and runs the completion (nothing for endless loops).
  void Complete();
  // Stops where it is; no completion. With `complete`, completes first.
  void Kill(bool complete = false);

  bool valid() const { return static_cast<bool>(state_); }
  // Not yet completed or killed.
  bool IsActive() const;
  // Active and past its delay.
  bool IsPlaying() const;
  bool IsComplete() const;
  float Elapsed() const;
  // One loop, or every loop and the delay.
  float Duration(bool includeLoops = true) const;

  const std::shared_ptr<TweenState>& state() const { return state_; }

 protected:
  bool Controllable(const char* operation) const;
  std::shared_ptr<TweenState> state_;
};

}  // namespace engine
