#pragma once
// A sequence: tweens and callbacks placed on one timeline. Append puts an item at the end of what is
// there, Join at the start of the item added last, Insert at a given time; AppendInterval leaves a gap.
// Items are rendered in the order of their start times (ties in the order they were added), callbacks
// run once per loop when the timeline reaches them, and a tween inside runs its completion when it
// ends. Items can only be added before the sequence starts playing.
#include "engine/tween/TweenState.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class SequenceState final : public TweenState {
 public:
  SequenceState() { ease = Ease::Linear; }

  bool Append(const std::shared_ptr<TweenState>& tween);
  bool Join(const std::shared_ptr<TweenState>& tween);
  bool Insert(float at, const std::shared_ptr<TweenState>& tween);
  bool AppendCallback(std::function<void()> callback);
  bool InsertCallback(float at, std::function<void()> callback);
  bool AppendInterval(float seconds);

  float LoopDuration() const override { return length_; }
  bool Targets(const void* key) const override;
  bool TargetsAlive() const override;
  void ResetForReplay() override;

 protected:
  void Apply(double loopTime, int loopIndex) override;

 private:
  struct Item {
    double start = 0.0;
    std::shared_ptr<TweenState> tween;  // or
    std::function<void()> callback;
    bool fired = false;
  };
  bool Accepts(const std::shared_ptr<TweenState>& tween) const;
  bool Place(double at, const std::shared_ptr<TweenState>& tween);
  void Render(double time);

  std::vector<Item> items_;  // kept sorted by start, stable
  double length_ = 0.0;
  double lastStart_ = 0.0;
  int loop_ = -1;
  double lastTime_ = -1.0;
};

}  // namespace engine
