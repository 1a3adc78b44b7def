#pragma once
// What a track model object carries besides the ring: its brake zones and how its waypoint chains are
// made. Stored in the track model file with the ring.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace game {
using namespace engine;

enum class WaypointAutoGenerationMode { NONE = 0, DIRECT = 1, REVERSE = 2 };
enum class WaypointsContainerType { FollowWaypoints = 0, ChaseThisObject = 1 };

struct TrackBrakeZone {
  // Centre and orientation of the trigger box, its full size, and the speed cars must keep inside it.
  Vector3 position;
  Quaternion rotation;
  Vector3 size{10.0f, 4.0f, 20.0f};
  float targetSpeed = 50.0f;
  bool operator==(const TrackBrakeZone&) const = default;
};

struct TrackWaypointSettings {
  WaypointsContainerType type = WaypointsContainerType::FollowWaypoints;
  WaypointAutoGenerationMode mode = WaypointAutoGenerationMode::NONE;
  int preferredNodeIndex = -1;
  bool operator==(const TrackWaypointSettings&) const = default;
};

struct TrackModelFeatures {
  std::vector<TrackBrakeZone> brakeZones;
  TrackWaypointSettings waypoints;
  bool operator==(const TrackModelFeatures&) const = default;
};

}  // namespace game
