#include "game/driving/SteeringRamp.h"

#include "engine/math/Mathf.h"

#include <cmath>

namespace game {

float SteeringRamp::Advance(float target, float dt, float sensitivity, float gravity) {
  using engine::Mathf;
  const bool easing = value_ != 0.0f && (target * value_ < 0.0f || std::fabs(target) < std::fabs(value_));
  if (easing) {
    // Back to the centre first when the other side is asked for.
    value_ = Mathf::MoveTowards(value_, target * value_ < 0.0f ? 0.0f : target, gravity * dt);
  } else {
    value_ = Mathf::MoveTowards(value_, target, sensitivity * dt);
  }
  return value_;
}

}  // namespace game
