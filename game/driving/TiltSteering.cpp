/*
 * Scales a tilt reading into steering, with NaN and infinity giving 0; 0.5 at sensitivity 1.5
 * gives 0.75.
 */
#include "game/driving/TiltSteering.h"

#include "engine/math/Mathf.h"

#include <cmath>

namespace game {

float TiltSteering(float accelerationX, float tiltSensitivity) {
  if (!std::isfinite(accelerationX) || std::fabs(accelerationX) <= kTiltDeadZone) return 0.0f;
  return engine::Mathf::Clamp(accelerationX * tiltSensitivity, -1.0f, 1.0f);
}

}  // namespace game
