/*
 * Hands tests direct access to the fields and methods of a driver they pass in. Most accessors
 * return a mutable reference, so a test writes the very storage the driver works with, and a write
 * changes that one field without updating related ones. The remaining functions forward to a
 * driver's own methods. Nothing is stored here, so a reference is good only while its driver
 * lives.
 */
#pragma once
// The tests' way into the drivers' private state: set up a situation (a lane change about to be
// decided, a car in trouble) or read what a step decided, without the state being public to the game.
#include "game/driving/AICarController.h"
#include "game/driving/PlayerCarController.h"

namespace game {

// Declared ahead so that the short alias can name it; the alias is usable for calls once the
// definition below is complete.
struct DriverTestSeam;
using Seam = DriverTestSeam;

struct DriverTestSeam {
  // Both drivers: the place on the ring of interfaces.
  static int32_t& currentInterfaceNum(AbstractCarController& d) { return d._currentInterfaceNum; }
  static int32_t& previousInterfaceNum(AbstractCarController& d) { return d._previousInterfaceNum; }
  // A reference to the pointer: a test can aim the driver at another interface but cannot alter
  // the interface through it. The interface number is a separate field and does not follow.
  static const RaceTrackManager_TrackInterface*& currentTarget(AbstractCarController& d) { return d._currentTarget; }
  static const RaceTrackManager_TrackInterface*& previousTarget(AbstractCarController& d) { return d._previousTarget; }
  static RaceDriverRecoveryDriveMode& recoveryDriveMode(AbstractCarController& d) { return d._recoveryDriveMode; }

  // The player driver.
  static bool& colliderEmpty(PlayerCarController& d) { return d._colliderEmpty; }

  // The AI driver: navigation.
  static float& currentTargetSpeed(AICarController& d) { return d._currentTargetSpeed; }
  static float& prevTargetSpeed(AICarController& d) { return d._prevTargetSpeed; }
  static float& targetSpeed(AICarController& d) { return d._targetSpeed; }
  static engine::Vector3& currentPosition(AICarController& d) { return d._currentPosition; }
  static int32_t& tempRLN(AICarController& d) { return d._tempRLN; }
  static float& steerInput(AICarController& d) { return d.steerInput; }
  static float& gasInput(AICarController& d) { return d.gasInput; }
  static engine::Rigidbody*& rigid(AICarController& d) { return d.rigid; }
  // Returns nothing, so a test reads the effect from the driver's fields.
  static void ComputeTargetSpeed(AICarController& d, const RaceTrackManager_RaceLineNode* node) {
    d.ComputeTargetSpeed(node);
  }

  // The AI driver: perception.
  static RaceDriverLaneSpeedInfo& laneInfo(AICarController& d) { return d._laneInfo; }
  // The overtaking tests raise this to 40 to bring the first decision forward, then take a value
  // below 10 as the sign that one was made.
  static int32_t& laneChangeDecisionCounter(AICarController& d) { return d._laneChangeDecisionCounter; }
  static float& laneChangeInterpolator(AICarController& d) { return d._laneChangeInterpolator; }
  // Returned by value, so tests can read the duration but not change it.
  static float laneChangeDuration(const AICarController& d) { return d._laneChangeDuration; }
  static const engine::Vector3& frontTriggerCenter(const AICarController& d) { return d._frontTriggerCenter; }
  static const engine::Vector3& frontTriggerSize(const AICarController& d) { return d._frontTriggerSize; }
  static engine::Object* BuildTriggerObject(AICarController& d, const std::string& name, const std::string& layer,
                                            bool enabled, const std::string& script, const engine::Vector3& center,
                                            const engine::Vector3& size, ThreatRegion region) {
    return d.BuildTriggerObject(name, layer, enabled, script, center, size, region);
  }
  static PlayerCarController*& player(AICarController& d) { return d.player; }
  static float& sideBySideBoostValue(AICarController& d) { return d.sideBySideBoostValue; }
  static float& sideBySideTimer(AICarController& d) { return d.sideBySideTimer; }
  static AICarController::overtakeStatus& status(AICarController& d) { return d.status; }
  static void CheckforCarBoost(AICarController& d) { d.CheckforCarBoost(); }

  // The AI driver: recovery.
  static bool& Active(AICarController& d) { return d.Active; }
  static float& crashTimer(AICarController& d) { return d._crashTimer; }
  static bool& resettingCar(AICarController& d) { return d._resettingCar; }
  // ResetCar's result is handed to the driver's StartRoutine, so the reset runs as a routine of
  // that driver rather than as a plain call.
  static void StartReset(AICarController& d) { d.StartRoutine(d.ResetCar()); }
};

}  // namespace game
