/*
 * Adds up time until a slow frame after the interval signals a drop and restarts it.
 */
#include "game/driving/QualityWatch.h"

namespace game {

bool QualityWatch::Advance(float dt, float smoothedFrameTime) {
  lastQualityChange += dt;
  if (lastQualityChange < kInterval || smoothedFrameTime < kSlowFrameTime) return false;
  lastQualityChange = 0.0f;
  return true;
}

}  // namespace game
