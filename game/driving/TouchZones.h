#pragma once
// Which on-screen control a touch works, by control mode. The top fifth of the screen belongs to the
// HUD's own buttons (pause, camera), so a touch there drives nothing. Screen pixels from the
// bottom-left corner; the zone edges are integer divisions of the screen size, as the layout uses.
//
//   touch zones (1):     left fifth steers left, right fifth steers right, the middle brakes
//   tilt (2):            anywhere brakes (the device's tilt steers)
//   steering wheel (3):  the right half brakes, the left half belongs to the floating wheel
#include "engine/math/Vector2.h"

#include <cstdint>

namespace game {

enum class TouchZone { None, Left, Right, Brake, Wheel };

TouchZone ZoneOf(int32_t mobileController, engine::Vector2 touch, int screenWidth, int screenHeight);

// A touch in the bottom 80 % of the screen, where the driving controls are.
bool InDrivingArea(engine::Vector2 touch, int screenHeight);

}  // namespace game
