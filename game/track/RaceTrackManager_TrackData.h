#pragma once
// A car's wall distances and the direction of its section, as GetTrackData answers them.
#include "engine/math/Plane.h"
#include "engine/math/Vector3.h"

namespace game {
using namespace engine;

struct RaceTrackManager_TrackData {
  // Signed distance from the wall on the car's left, positive on the road side.
  float LeftWallDistance = 0.0f;
  float RightWallDistance = 0.0f;
  // Vertical wall planes with the normal pointing into the road. Their own sign rule: distance holds
  // dot(normal, wall node), so a point x is dot(normal, x) - distance from the wall.
  Plane LeftWallPlane;
  Plane RightWallPlane;
  // Unit direction of the section, reversed when the reference faces backwards.
  Vector3 Direction;
};

}  // namespace game
