/*
 * Switches its own object off when the player is too far away and passes brake zone speeds on to
 * its driver. Enabling starts the car afresh with a full check period and the current player;
 * disabling lifts the speed limit for the next use. Update refreshes the behind flag on a timer
 * but measures the distance on every call.
 */
#include "game/traffic/TrafficCar.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Plane.h"
#include "engine/physics/Collider.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "engine/vehicle/WaypointDriver.h"
#include "game/track/BrakeZone.h"

#include <limits>

namespace game {
using namespace engine;

void TrafficCar::OnEnable() {
  isBehindPlayer = false;
  checkTimer_ = kBehindCheckPeriod;
  if (VehiclePhysics* player = VehicleSceneManager::Instance().activePlayerVehicle()) playerRef = player->transform();
}

void TrafficCar::OnDisable() {
  checkTimer_ = kBehindCheckPeriod;
  // A car put back into the pool inside a zone is not told it left it.
  if (WaypointDriver* driver = GetComponent<WaypointDriver>()) driver->speedLimit = std::numeric_limits<float>::infinity();
}

void TrafficCar::OnTriggerEnter(Collider* other) {
  const BrakeZone* zone = other ? other->GetComponent<BrakeZone>() : nullptr;
  WaypointDriver* driver = GetComponent<WaypointDriver>();
  // Dividing by 3.6 turns km/h into m/s: a target of 90 gives 25.
  if (zone && driver) driver->speedLimit = zone->targetSpeed / 3.6f;
}

void TrafficCar::OnTriggerExit(Collider* other) {
  WaypointDriver* driver = GetComponent<WaypointDriver>();
  if (other && driver && other->GetComponent<BrakeZone>()) driver->speedLimit = std::numeric_limits<float>::infinity();
}

void TrafficCar::CheckIfBehindPlayer() {
  if (!playerRef) return;
  const Plane plane(playerRef->forward(), playerRef->position());
  isBehindPlayer = !plane.GetSide(transform()->position());
}

void TrafficCar::Update() {
  checkTimer_ -= Time::deltaTime();
  if (checkTimer_ <= 0.0f) {
    // Adding the period instead of setting it keeps the overshoot: -0.02 becomes 2.98, so the
    // checks do not drift.
    checkTimer_ += kBehindCheckPeriod;
    CheckIfBehindPlayer();
  }
  if (!playerRef) return;
  const float d = Vector3::Distance(transform()->position(), playerRef->position());
  // The flag can be up to one period old. With a distance of 100, a car flagged as behind goes off
  // beyond 50 m.
  if (d > (isBehindPlayer ? disableDistance * 0.5f : disableDistance)) gameObject()->SetActive(false);
}

}  // namespace game
