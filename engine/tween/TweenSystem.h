#pragma once
// Drives every tween once a frame, after the components' Update, by the frame's scaled time (or
// unscaled, for tweens that ask). A tween made during a frame first moves in the next one, so its
// elapsed time is the time since it was made. Before moving, a tween whose tracked target was freed is
// ended silently.
#include "engine/core/EngineSystem.h"
#include "engine/tween/TweenState.h"
#include "engine/tween/TweenTarget.h"

#include <memory>
#include <vector>

namespace engine {

class Engine;

class TweenSystem final : public EngineSystem {
 public:
  // The engine's tween system, added to its loop when it has none yet.
  static TweenSystem* Install(Engine& engine);
  // The present engine's tween system, installed on first use; nullptr without an engine.
  static TweenSystem* Current();

  void Add(std::shared_ptr<TweenState> tween);

  // By target: every running tween (or sequence holding a tween) that works on it, in the order they
  // were made. Each returns how many tweens it acted on.
  int Complete(const TweenTarget& target);
  int Kill(const TweenTarget& target, bool complete = false);
  bool IsTweening(const TweenTarget& target) const;
  int KillAll();
  int activeCount() const;

  void OnUpdate() override;

 private:
  std::vector<std::shared_ptr<TweenState>> Matching(const TweenTarget& target) const;
  std::vector<std::shared_ptr<TweenState>> tweens_;
};

}  // namespace engine
