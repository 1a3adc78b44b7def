/*
 * Sorts a touch into a control zone by mode, after a height test that comes first in every mode.
 */
#include "game/driving/TouchZones.h"

namespace game {

bool InDrivingArea(engine::Vector2 touch, int screenHeight) { return touch.y < 0.8f * static_cast<float>(screenHeight); }

TouchZone ZoneOf(int32_t mobileController, engine::Vector2 touch, int screenWidth, int screenHeight) {
  if (!InDrivingArea(touch, screenHeight)) return TouchZone::None;
  const float x = touch.x;
  switch (mobileController) {
    case 1:
      // For a width of 1918 the edges are 383 and 1534; a touch exactly on either one brakes.
      if (x < static_cast<float>(screenWidth / 5)) return TouchZone::Left;
      if (x > static_cast<float>(4 * screenWidth / 5)) return TouchZone::Right;
      return TouchZone::Brake;
    case 2: return TouchZone::Brake;
    case 3: return x > static_cast<float>(screenWidth / 2) ? TouchZone::Brake : TouchZone::Wheel;
    default: return TouchZone::None;
  }
}

}  // namespace game
