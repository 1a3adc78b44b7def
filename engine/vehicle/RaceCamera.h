#pragma once
// The player's race camera: a component that places its object around the target car each frame
// (after the cars have moved). Modes: a chase view behind the car at `chaseDistance` and `chaseHeight`
// that swings round after the car's heading, the hood view where the car has a HoodCamera, an
// overhead view, a fixed post that watches the car, and the cinematic mode (4) for intros, in which
// the camera follows `cinematicAnchor` (or stays where an animation puts it).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Transform;
class VehiclePhysics;

enum class RaceCameraMode { ThirdPerson = 0, Hood = 1, Overhead = 2, Fixed = 3, Cinematic = 4 };

class RaceCamera : public Component {
 public:
  float chaseDistance = 6.0f;
  float chaseHeight = 2.0f;
  float rotationDamping = 3.0f;  // how quickly the chase view swings after the car, per second
  float overheadHeight = 30.0f;
  bool allowHoodView = true;
  Transform* cinematicAnchor = nullptr;
  // Presses of the game's camera button; the game wraps it and passes it to its own set-mode.
  int switchCount = 0;

  VehiclePhysics* target() const { return target_.get(); }
  void SetTarget(VehiclePhysics* car);

  RaceCameraMode mode() const { return mode_; }
  // Hood without a hood view available falls back to the chase view.
  void SetMode(RaceCameraMode mode);
  // The next of the everyday views: chase, hood (when available), overhead, then chase again.
  void NextMode();
  void SetChaseView(float distance, float height);
  bool HasHoodCamera() const;
  // The chase view carries on from the camera's present heading (after an intro moved it).
  void SetCurrentRotation();
  float chaseYaw() const { return yaw_; }

  // Places the camera for the present mode; `dt` drives the chase view's swing.
  void Follow(float dt);

  void OnEnable() override;
  void LateUpdate() override;

 private:
  Ref<VehiclePhysics> target_;
  RaceCameraMode mode_ = RaceCameraMode::ThirdPerson;
  float yaw_ = 0.0f;
  bool yawSet_ = false;
};

}  // namespace engine
