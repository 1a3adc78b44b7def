#pragma once
// A drivable car: four wheels on ray-cast suspension under the Rigidbody of its object, an engine with
// a torque curve, an automatic gearbox, brakes and speed-dependent steering (see VehicleTuning.h and
// Gearbox.h). Game code (a driver) sets the three inputs each step and reads the dashboard values.
//
// The component makes what it needs on its object when it wakes: a Rigidbody (mass and centre of mass
// from the tuning) and, unless the object already has a collider, a BoxCollider for the body. Set
// `tuning` before the car wakes (in its template) or call ApplyTuning later.
//
// A car that cannot be controlled holds still (full brakes, no drive, neutral). The player's car
// (VehicleSceneManager's active player vehicle) passes its collisions on to the scene manager.
#include "engine/core/Component.h"
#include "engine/vehicle/VehicleTuning.h"

#include <cstdint>
#include <memory>

namespace engine {

class Rigidbody;
class Transform;
class VehicleDynamics;
class VehicleInputTape;

class VehiclePhysics : public Component {
 public:
  VehiclePhysics();
  ~VehiclePhysics() override;

  VehicleTuning tuning;

  // Inputs. Throttle 0..1 (larger values, an AI's boost, are taken as given), brake 0..1, steering
  // -1 (full left) .. 1 (full right).
  float throttleInput = 0.0f;
  float brakeInput = 0.0f;
  float steerInput = 0.0f;

  bool canBeControlled = true;
  // Driven by code rather than the player's controls (an AI); the controls leave such cars alone.
  bool externallyControlled = false;
  // This car may take auto-reverse when the setting is on. A driver holding its car on the brakes
  // (waiting at the start, finished) turns it off so the held car stays put.
  bool allowAutoReverse = true;
  // The car's driver is done with it (the race is over): once it has stood still on its brakes for a
  // moment, its simulation stops until it is pushed, its throttle is pressed or its brakes let go.
  // Nothing moves while it rests, so nothing looks different; it only costs less.
  bool mayRest = false;

  // While set, every physics step's inputs pass through this tape: recorded, or replaced by a recording.
  VehicleInputTape* inputTape = nullptr;

  // Optional wheel models, placed and spun each step: front left, front right, rear left, rear right.
  Transform* wheelModels[4] = {nullptr, nullptr, nullptr, nullptr};

  // Dashboard.
  float speed() const;  // km/h along the car's forward axis, negative backwards
  int gear() const;     // forward gear, 0 = first
  // 1 forward, 0 neutral (a car that cannot be controlled), -1 reverse.
  int gearDirection() const;
  bool changingGear() const;
  float engineRPM() const;
  // Wheels touching the ground.
  int groundedWheels() const;
  // How much the tyres slip, 0 .. 1: past their grip (spinning, locked or sliding) or the car moving
  // sideways. For tyre sounds and effects; nothing in the driving reads it.
  float wheelSlip() const;

  Rigidbody* rigidbody() const { return body_; }
  void ApplyTuning(const VehicleTuning& newTuning);

  // Counts every car switched on or off (made, destroyed, its object shown or hidden): a list of the
  // cars in the scene is still whole while this has not moved.
  static std::uint64_t EnabledChanges() { return enabledChanges_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;
  void LateUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  static inline std::uint64_t enabledChanges_ = 0;
  Rigidbody* body_ = nullptr;
  std::unique_ptr<VehicleDynamics> dynamics_;
};

}  // namespace engine
