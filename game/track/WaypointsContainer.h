#pragma once
// Two chains of waypoints made from the lanes of the track model on the same object: one along the
// forward lanes, one along the oncoming lanes. The vehicle package's AI driver and the traffic follow
// them. A waypoint is a child object named "Waypoint " + interface index, on a lane node and facing the
// next waypoint of its chain (the last faces the first).
#include "engine/core/Component.h"
#include "game/track/TrackModelFeatures.h"

#include <vector>

namespace game {
using namespace engine;

class RaceTrackManager;

class WaypointsContainer : public Component {
 public:
  using Type = WaypointsContainerType;

  Type type = Type::FollowWaypoints;
  std::vector<Transform*> waypoints;
  std::vector<Transform*> waypointsRev;
  Ref<Transform> target;
  // NONE: no chains are made. During generation, the direction being made.
  WaypointAutoGenerationMode mode = WaypointAutoGenerationMode::NONE;
  // Lane to prefer, counted from 1; -1 or 0 for none.
  int preferredNodeIndex = -1;

  // Makes the chains that are still empty (when mode is not NONE).
  void Awake() override;
  // Fills list with a waypoint per interface that has a lane of the direction `mode` names, as children
  // of parent, in ring order (reversed for REVERSE), each facing the next.
  void AutoGenerateWaypoints(std::vector<Transform*>& list, Transform* parent);

 private:
  RaceTrackManager* rtm = nullptr;
};

}  // namespace game
