/*
 * Times how long the player's car stays in trouble during the drive and then moves it back to its
 * lane. FixedUpdate adds up the steps for which InTrouble holds, and one step free of trouble or
 * outside the race clears the sum. Past the limit, ResetOntoLane takes a pose from the driver,
 * places the car there at rest and ends recovery.
 */
#include "game/driving/PlayerCarReset.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "game/driving/DrivingContext.h"
#include "game/driving/PlayerCarController.h"
#include "game/race/RaceSequenceManager.h"

#include <algorithm>

namespace game {

using engine::Vector3;

namespace {
constexpr float kLift = 0.5f;  // metres above the lane, so the wheels settle onto it

}  // namespace

bool PlayerCarReset::InTrouble(const PlayerCarController& driver) {
  if (driver.GetNavigationMode() == RaceDriverNavigationMode::Recovery) return true;
  // The height of the up vector is the cosine of the tilt, so 0.3 means about 73 degrees from
  // upright.
  return driver.transform()->up().y < kUpsideDownUp;
}

void PlayerCarReset::FixedUpdate() {
  RaceSequenceManager* sequence = DrivingContext::Sequence();
  PlayerCarController* driver = GetComponent<PlayerCarController>();
  const bool racing = sequence && sequence->current() == RaceSequence::DRIVE && sequence->raceTimer > kRaceStartGrace;
  if (!racing || !driver || !driver->isActiveAndEnabled() || !InTrouble(*driver)) {
    stuckTime = 0.0f;
    return;
  }
  stuckTime += engine::Time::fixedDeltaTime();
  if (stuckTime > kStallTime) ResetOntoLane();
}

bool PlayerCarReset::ResetOntoLane() {
  // Cleared before the pose is known, so a failed reset waits another full 2.5 s.
  stuckTime = 0.0f;
  PlayerCarController* driver = GetComponent<PlayerCarController>();
  Vector3 position;
  engine::Quaternion rotation;
  if (!driver || !driver->LaneResetPose(kLift, position, rotation)) return false;
  engine::Log::Info("Resetting car ...");
  transform()->SetPositionAndRotation(position, rotation);
  if (engine::Rigidbody* body = GetComponent<engine::Rigidbody>()) {
    body->SetVelocity(Vector3::zero);
    body->SetAngularVelocity(Vector3::zero);
  }
  if (engine::VehiclePhysics* car = GetComponent<engine::VehiclePhysics>()) {
    car->throttleInput = 0.0f;
    car->steerInput = 0.0f;
  }
  driver->ActivateRecoveryMode(false);
  ++resets;
  return true;
}

}  // namespace game
