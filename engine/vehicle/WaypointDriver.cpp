#include "engine/vehicle/WaypointDriver.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<WaypointDriver*>& Registry() {
  static std::vector<WaypointDriver*> drivers;
  return drivers;
}

Vector3 Flat(const Vector3& v) { return Vector3(v.x, 0.0f, v.z); }
}  // namespace

const std::vector<WaypointDriver*>& WaypointDriver::Active() { return Registry(); }

int WaypointDriver::WrappedWaypoint(int index) const {
  const int n = static_cast<int>(waypoints.size());
  if (n == 0) return 0;
  return ((index % n) + n) % n;
}

void WaypointDriver::OnEnable() {
  Registry().push_back(this);
  speed_ = cruiseSpeed;  // placed into flowing traffic, not at a standstill
  known_[0] = known_[1] = KnownWaypoint{};  // it may have been handed another chain
}

void WaypointDriver::OnDisable() {
  auto& drivers = Registry();
  drivers.erase(std::remove(drivers.begin(), drivers.end(), this), drivers.end());
}

Vector3 WaypointDriver::WaypointPosition(Transform* waypoint) const {
  if (knownSince_ != Transform::WatchedChanges()) {
    known_[0] = known_[1] = KnownWaypoint{};
    knownSince_ = Transform::WatchedChanges();
  }
  for (const KnownWaypoint& k : known_)
    if (k.waypoint == waypoint) return k.position;
  // Watching the waypoint and everything it hangs on makes any move of them count as a change.
  for (Transform* t = waypoint; t; t = t->parent()) t->Watch();
  KnownWaypoint& entry = known_[nextKnown_];
  nextKnown_ = 1 - nextKnown_;
  entry = {waypoint, waypoint->position()};
  return entry.position;
}

float WaypointDriver::WantedSpeed() const {
  const Transform* self = transform();
  const Vector3 at = self->position();
  const Vector3 forward = Flat(self->forward()).normalized();
  const Vector3 right(forward.z, 0.0f, -forward.x);
  float wanted = std::min(cruiseSpeed, speedLimit);
  // The other's speed along this car's heading is worked out only for a car in the lane ahead.
  auto consider = [&](const Vector3& other, auto otherSpeedAlong) {
    const Vector3 d = other - at;
    const float along = Vector3::Dot(d, forward);
    if (along <= 0.0f || along > lookAhead || std::fabs(Vector3::Dot(d, right)) > laneHalfWidth) return;
    const float gap = along - carLength;
    const float closing = std::max(otherSpeedAlong(), 0.0f);
    if (gap <= followGap) {
      // Too close: fall back behind it.
      wanted = std::min(wanted, std::max(0.0f, closing - (followGap - gap)));
    } else if (gap <= followGap + speed_ * speed_ / (2.0f * braking) + speed_) {
      wanted = std::min(wanted, closing);
    }
  };
  for (const WaypointDriver* other : Registry()) {
    if (other == this) continue;
    const Transform* t = other->transform();
    consider(t->position(), [&] { return other->speed_ * Vector3::Dot(Flat(t->forward()).normalized(), forward); });
  }
  if (const VehiclePhysics* player = VehicleSceneManager::Instance().activePlayerVehicle()) {
    consider(player->transform()->position(), [&] {
      const Rigidbody* body = player->gameObject()->GetComponent<Rigidbody>();
      return body ? Vector3::Dot(body->velocity(), forward) : 0.0f;
    });
  }
  return wanted;
}

void WaypointDriver::Steer(float dt) {
  Transform* self = transform();
  const Vector3 toTarget = Flat(WaypointPosition(waypoints[static_cast<std::size_t>(currentWaypoint)]) - self->position());
  if (toTarget.sqrMagnitude() < 1e-6f) return;
  const Quaternion wanted = Quaternion::LookRotation(toTarget.normalized(), Vector3::up);
  self->SetRotation(Quaternion::RotateTowards(self->rotation(), wanted, turnRate * dt));
}

void WaypointDriver::Move(float dt) {
  Transform* self = transform();
  Vector3 p = self->position() + Flat(self->forward()).normalized() * (speed_ * dt);
  // The chain lies on the road: the car rides on the line from the waypoint it left to the one ahead,
  // at the height of its place along it. (A ground ray would sync the whole physics scene per car.)
  const Vector3 from = WaypointPosition(waypoints[static_cast<std::size_t>(WrappedWaypoint(currentWaypoint - 1))]);
  const Vector3 to = WaypointPosition(waypoints[static_cast<std::size_t>(currentWaypoint)]);
  const Vector3 along = Flat(to - from);
  const float length2 = along.sqrMagnitude();
  const float t = length2 > 1e-6f ? Mathf::Clamp01(Vector3::Dot(Flat(p - from), along) / length2) : 1.0f;
  p.y = Mathf::Lerp(from.y, to.y, t) + rideHeight;
  // A kinematic body follows its transform.
  self->SetPosition(p);
}

void WaypointDriver::FixedUpdate() {
  if (waypoints.empty()) return;
  const float dt = Time::fixedDeltaTime();
  currentWaypoint = WrappedWaypoint(currentWaypoint);
  Transform* target = waypoints[static_cast<std::size_t>(currentWaypoint)];
  if (target && Vector3::Distance(Flat(WaypointPosition(target)), Flat(transform()->position())) < reachDistance) {
    currentWaypoint = WrappedWaypoint(currentWaypoint + 1);
  }
  if (!waypoints[static_cast<std::size_t>(currentWaypoint)]) return;
  const float wanted = WantedSpeed();
  speed_ = wanted > speed_ ? std::min(wanted, speed_ + acceleration * dt) : std::max(wanted, speed_ - braking * dt);
  Steer(dt);
  Move(dt);
}

}  // namespace engine
