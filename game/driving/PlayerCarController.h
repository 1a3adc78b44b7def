#pragma once
// The player's driver: follows the player's car round the ring of track interfaces (crossings,
// checkpoints, laps, finish), keeps its closest lane, flags wrong way and stalls for the AI to see,
// and turns the raw control inputs into the car's throttle, brake and steering with the assists.
#include "engine/core/CallbackList.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Plane.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/driving/AbstractCarController.h"
#include "game/driving/PlayerControlInputs.h"
#include "game/track/RaceTrackManager_TrackInterface.h"

#include <cstdint>
#include <vector>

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
  engine::Rigidbody* rigidBody = nullptr;
  bool inBrakeZone = false;
  float maximumSpeedInBrakeZone = 0.0f;  // km/h
  float gaugeSize = 250.0f;
  float maxDamage = 50.0f;
  float lastCollisionTime = 0.0f;

  int32_t GetCurrentRaceLine() const override { return _currRLN; }
  int32_t GetCurrentTarget() const override { return _currentInterfaceNum; }
  RaceDriverNavigationMode GetNavigationMode() const override { return NavMode; }
  bool IsActive() const override { return true; }

  void RegisterFrontThreat() { _colliderEmpty = false; }
  void ClearFrontThreats() { _colliderEmpty = true; }

  // Going against the race: heading more than `angle` degrees from the road ahead, or moving back
  // along it faster than `backwardsSpeed` km/h. False while the car tracks nothing.
  bool GoingWrongWay(float angle, float backwardsSpeed) const;
  // Where a stuck car is put back: on its lane in the middle of its section, `lift` metres up, facing
  // along the road. False while the car tracks nothing.
  bool LaneResetPose(float lift, engine::Vector3& position, engine::Quaternion& rotation) const;

  bool DetermineVictory();
  void PlayerCollision(engine::VehiclePhysics* car, const engine::Collision& collision);

  // The input feed of one frame for the mobile controls' cars: turns the raw control values into each
  // player-driven car's throttle, brake and steering, with the automatic throttle and the assists.
  static void UpdateVehicleFeed(const std::vector<engine::VehiclePhysics*>& cars, PlayerControlInputs& controls);

  // v the player's speed, t the lane speed, b the brake assist strength; negative asks for braking.
  static float CalculateIdealThrottle(float v, float t, float b);
  // The brake input with the brake assist of strength b added for an ideal throttle I.
  static float AssistBrake(float brake, float ideal, float b);
  // The steering input pulled towards the centre of the next interface (toTarget, from the car) with
  // strength s.
  static float AssistSteer(float steer, float s, const engine::Vector3& heading, const engine::Vector3& toTarget);
  // The brake-zone limiter at speed v in a zone of speed m.
  static void LimitInBrakeZone(float v, float m, bool changingGear, float& throttle, float& brake);
  // The DELIVERY damage gauge: its width out of gaugeWidth and its colour.
  static float DamageGaugeWidth(float damage, float maxDamage, float gaugeWidth);
  static engine::Color DamageGaugeColor(float damage, float maxDamage);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

 private:
  friend struct DriverTestSeam;

  void BuildTriggers();
  void Locate();
  void PassInterfaces(const engine::Vector3& p);
  void CheckWrongWayAndStall(float v);
  void ShowDistanceToEnd(const engine::Vector3& p);
  void Finish();

  int32_t _currRLN = 0;
  bool _colliderEmpty = true;
  engine::Vector3 _frontTriggerCenter{0.0f, 1.0f, 17.4f};
  engine::Vector3 _frontTriggerSize{2.34f, 10.37f, 30.0f};

  engine::CallbackId collisionSubscription_ = 0;
};

}  // namespace game
