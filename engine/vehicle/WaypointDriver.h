#pragma once
// The vehicle package's light AI driver: a kinematic car that follows a chain of waypoints (a lane of
// the road, the waypoints on its surface) at a cruising speed, turning toward the next waypoint, riding
// on the chain's line between waypoints, braking behind a slower car in its lane (another such car, or
// the player's) and keeping under a speed limit its owner sets (a zone of the road). It has no wheels
// or engine to simulate, so a road full of it costs a fraction of the racers.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace engine {

class Transform;

class WaypointDriver : public Component {
 public:
  std::vector<Transform*> waypoints;  // the chain, closed: the last leads back to the first
  int currentWaypoint = 0;            // the waypoint being driven to
  bool reverse = false;               // the chain is the oncoming lane's (set by whoever hands it out)
  float cruiseSpeed = 20.0f;          // m/s on a free road
  float speedLimit = std::numeric_limits<float>::infinity();  // m/s at most, whatever the cruise
  float acceleration = 3.0f;          // m/s²
  float braking = 8.0f;               // m/s², the most it slows down
  float turnRate = 90.0f;             // degrees per second of heading change at most
  float reachDistance = 5.0f;         // metres from a waypoint at which the next one is taken
  float lookAhead = 40.0f;            // metres ahead in which a car in the lane is watched
  float laneHalfWidth = 1.8f;         // metres to either side of the heading that count as the lane
  float followGap = 8.0f;             // metres kept behind the car ahead (bumper to bumper, roughly)
  float carLength = 4.5f;
  float rideHeight = 0.05f;           // above the chain's line

  float speed() const { return speed_; }  // m/s along the car's heading
  // The chain's waypoint index, wrapped into the chain (0 when it is empty).
  int WrappedWaypoint(int index) const;

  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

  // The speed the car wants now: the cruising speed under the limit, less behind a slower car in its lane.
  float WantedSpeed() const;
  // Every driver switched on, for the cars to see each other.
  static const std::vector<WaypointDriver*>& Active();

 private:
  void Steer(float dt);
  void Move(float dt);
  // A waypoint's world position. The chain stands still, so the two a car drives between are worked
  // out once and again only after a watched transform changed (Transform::WatchedChanges), not four
  // times a step for every car.
  Vector3 WaypointPosition(Transform* waypoint) const;

  float speed_ = 0.0f;
  struct KnownWaypoint {
    const Transform* waypoint = nullptr;
    Vector3 position;
  };
  mutable KnownWaypoint known_[2];
  mutable std::uint64_t knownSince_ = 0;  // the count of watched changes they were worked out at
  mutable int nextKnown_ = 0;             // the entry the next new waypoint takes
};

}  // namespace engine
