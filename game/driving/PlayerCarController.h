#pragma once
// The player's driver: follows the player's car round the ring of track interfaces (crossings,
// checkpoints, laps, finish), keeps its closest lane, flags wrong way and stalls for the AI to see,
// and turns the raw control inputs into the car's throttle, brake and steering with the assists.
#include "engine/math/Plane.h"
#include "engine/math/Vector3.h"
#include "game/driving/AbstractCarController.h"
#include "game/track/RaceTrackManager_TrackInterface.h"

#include <cstdint>

namespace engine {
class Rigidbody;
struct Collision;
}  // namespace engine

namespace game {

class RaceTrackManager;

class PlayerCarController : public AbstractCarController {
 public:
  bool autoGas = true;
  float assistBrakeStrength = 0.0f;  // stored setting "BrakeAssist"
  float assistSteerStrength = 0.0f;  // stored setting "SteerAssist"
  float damageTaken = 0.0f;          // DELIVERY damage
  engine::Plane endPlane;            // TOP_SPEED end plane

  int32_t _currentInterfaceNum = -1;
  int32_t _previousInterfaceNum = -1;
  const RaceTrackManager_TrackInterface* _currentTarget = nullptr;
  const RaceTrackManager_TrackInterface* _previousTarget = nullptr;
  int32_t _currRLN = 0;
  engine::Vector3 _forwardVector2D;
  engine::Vector3 _currentTargetLook2D;
  engine::Vector3 _velocityVector2D;
  bool _colliderEmpty = true;
  RaceTrackManager* _trackManager = nullptr;
  engine::Rigidbody* rigidBody = nullptr;
  engine::Vector3 _frontTriggerCenter{0.0f, 1.0f, 17.4f};
  engine::Vector3 _frontTriggerSize{2.34f, 10.37f, 30.0f};
  bool inBrakeZone = false;
  float maximumSpeedInBrakeZone = 0.0f;  // km/h
  float gaugeSize = 0.0f;
  float maxDamage = 0.0f;
  float lastCollisionTime = 0.0f;

  int32_t GetCurrentRaceLine() const override { return _currRLN; }
  int32_t GetCurrentTarget() const override { return _currentInterfaceNum; }
  RaceDriverNavigationMode GetNavigationMode() const override { return NavMode; }
  bool IsActive() const override { return true; }

  void RegisterFrontThreat() { _colliderEmpty = false; }
  void ClearFrontThreats() { _colliderEmpty = true; }

  bool DetermineVictory();
  void PlayerCollision(engine::VehiclePhysics* car, const engine::Collision& collision);

  // The input feed of one frame for the mobile controls' cars.
  static void UpdateVehicleFeed();

  // v the player's speed, t the lane speed, b the brake assist strength; negative asks for braking.
  static float CalculateIdealThrottle(float v, float t, float b);

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace game
