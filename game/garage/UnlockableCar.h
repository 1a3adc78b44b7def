#pragma once
// A garage object that can be looked at but not selected (a locked car on show): a tap turns the
// garage camera to it without changing the selection. A drag of more than 10 pixels is not a tap.
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace game {

class UnlockableCar : public engine::Component {
 public:
  static constexpr float kTapSlop = 10.0f;  // pixels

  bool selected = false;

  void OnPointerDown(const engine::Vector2& position);
  void OnPointerUp(const engine::Vector2& position);

 private:
  engine::Vector2 downPosition_;
  bool dragging_ = false;
};

}  // namespace game
