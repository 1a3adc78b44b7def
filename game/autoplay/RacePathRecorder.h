#pragma once
// Records where the race's cars drive: every few physics steps the position of each followed car,
// for the race map. A car that is gone keeps the path it had.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/track/RaceMap.h"

#include <vector>

namespace game {

class RacePathRecorder : public engine::Component {
 public:
  static constexpr int kStepsPerSample = 10;

  // Follows `car` from the next physics step on, its path drawn in `colour`.
  void Follow(engine::Object* car, engine::Color32 colour);
  const std::vector<CarPath>& paths() const { return paths_; }

  void FixedUpdate() override;

 private:
  std::vector<engine::Ref<engine::Object>> cars_;  // one per path
  std::vector<CarPath> paths_;
  int steps_ = 0;
};

}  // namespace game
