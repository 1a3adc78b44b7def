/*
 * Moves a value towards a target like a damped spring, and rounds halves to the even neighbour.
 */
#include "engine/math/Mathf.h"

namespace engine {

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
  // The floor on smoothTime keeps the division for omega finite when zero or less is passed.
  smoothTime = Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Padé-style approximation of exp(-x), accurate for the small steps of a frame.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float maxChange = maxSpeed * smoothTime;
  const float originalTarget = target;
  // Shortening the distance chased limits the speed; target shifts to match, which is why
  // originalTarget is kept for the overshoot test.
  const float change = Clamp(current - target, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float result = target + (change + temp) * decay;
  // Never overshoot the target.
  if ((originalTarget - current > 0.0f) == (result > originalTarget)) {
    result = originalTarget;
    velocity = 0.0f;
  }
  return result;
}

float Mathf::RoundToEven(float f) {
  const float lower = std::floor(f);
  const float diff = f - lower;
  if (diff < 0.5f) return lower;
  if (diff > 0.5f) return lower + 1.0f;
  // An exact half: 2.5 has the even lower 2 and gives 2, while 3.5 has 3 and gives 4.
  return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

}  // namespace engine
