#pragma once
// The engine side of a tween: its settings, where it is in its time, and how it renders. Game code holds
// Tween and Sequence handles (Tween.h) and makes tweens with the functions of Tweens.h.
//
// Time: a tween waits its delay, then plays `loops` loops (-1: forever) of its loop duration; a yoyo loop
// plays backwards every second loop, its ease mirrored in time. Start values (a move's origin, a fade's
// first alpha) are read when the delay is over, so a tween that starts later starts from where the
// target is then. Completion (the end reached, or Complete) renders the end and runs the completion
// callback; Kill stops where it is and runs nothing.
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTarget.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

enum class LoopType { Restart, Yoyo };

class TweenState : public std::enable_shared_from_this<TweenState> {
 public:
  enum class Phase { Delayed, Playing, Completed, Killed };

  virtual ~TweenState() = default;

  // Settings.
  float duration = 0.0f;  // one loop (sequences work theirs out)
  float delay = 0.0f;
  Ease ease = Ease::OutQuad;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool unscaledTime = false;
  TweenTarget target;
  std::function<void()> onComplete;

  Phase phase() const { return phase_; }
  bool active() const { return phase_ == Phase::Delayed || phase_ == Phase::Playing; }
  bool started() const { return started_; }
  bool nested() const { return nested_; }
  int createdFrame() const { return createdFrame_; }
  // Time played since the delay ended (over every loop).
  float elapsed() const { return static_cast<float>(elapsed_); }
  virtual float LoopDuration() const { return duration; }
  // Delay plus every loop; infinite for endless loops.
  double TotalSpan() const;

  // Whether this tween (or, for a sequence, anything in it) works on `key`, and whether every tracked
  // target it works on is still alive.
  virtual bool Targets(const void* key) const { return target.key == key && key; }
  virtual bool TargetsAlive() const { return target.alive(); }

  // A root tween moves on by dt seconds.
  void Advance(double dt);
  // Jumps to the end and completes (nothing for endless loops).
  void Complete();
  void Kill();

  // A tween inside a sequence, rendered at `time` seconds since the sequence reached it (its delay
  // included), clamped by the sequence into 0 .. TotalSpan().
  void RenderNested(double time);
  // Sequences rewind their content for a new loop.
  virtual void ResetForReplay() { completionFired_ = false; }

  void MarkNested() { nested_ = true; }
  void SetCreatedFrame(int frame) { createdFrame_ = frame; }

 protected:
  // Reads the start values.
  virtual void Begin() {}
  // Renders at `loopTime` seconds into a loop (already mirrored for a backward yoyo loop).
  virtual void Apply(double loopTime, int loopIndex) = 0;

 private:
  void RenderPosition(double position);
  void RenderPosition(double position, int loopCount);
  void Finish();

  Phase phase_ = Phase::Delayed;
  bool started_ = false;
  bool nested_ = false;
  bool rendering_ = false;
  bool completeRequested_ = false;
  bool completionFired_ = false;
  int createdFrame_ = 0;
  double delayElapsed_ = 0.0;
  double elapsed_ = 0.0;
};

// A tween of one value: start values read by `begin`, the value at an eased fraction set by `apply`.
class ValueTweenState final : public TweenState {
 public:
  std::function<void()> begin;
  std::function<void(float eased)> apply;

 protected:
  void Begin() override {
    if (begin) begin();
  }
  void Apply(double loopTime, int loopIndex) override;
};

}  // namespace engine
