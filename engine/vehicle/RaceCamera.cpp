/*
 * Places the camera object relative to its target car. LateUpdate hands the frame time to Follow,
 * which acts on the mode chosen through SetMode or NextMode. Only the chase view carries a heading
 * from frame to frame, in yaw_ and yawSet_. Cinematic mode is handled before the car is looked up,
 * so it works without one; the other modes then leave the camera where it is.
 */
#include "engine/vehicle/RaceCamera.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/vehicle/HoodCamera.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"

#include <cmath>

namespace engine {
namespace {
constexpr float kDegrees = 180.0f / 3.14159265f;

// Heading in degrees about the up axis: 0 along +z, 90 along +x.
float YawOf(const Vector3& forward) { return std::atan2(forward.x, forward.z) * kDegrees; }

HoodCamera* HoodOf(const VehiclePhysics* car) {
  return car ? car->gameObject()->GetComponentInChildren<HoodCamera>() : nullptr;
}
}  // namespace

// yaw_ is kept, so the chase view swings over from its old heading instead of jumping.
void RaceCamera::SetTarget(VehiclePhysics* car) { target_ = car; }

void RaceCamera::OnEnable() {
  VehicleSceneManager& manager = VehicleSceneManager::Instance();
  if (!manager.activePlayerCamera()) manager.RegisterPlayerCamera(this);
}

bool RaceCamera::HasHoodCamera() const { return HoodOf(target_.get()) != nullptr; }

void RaceCamera::SetMode(RaceCameraMode mode) {
  if (mode == RaceCameraMode::Hood && !(allowHoodView && HasHoodCamera())) mode = RaceCameraMode::ThirdPerson;
  mode_ = mode;
}

void RaceCamera::NextMode() {
  switch (mode_) {
    case RaceCameraMode::ThirdPerson:
      // Overhead is picked here because SetMode would turn an unavailable Hood back into
      // ThirdPerson, and the cycle would never leave the chase view.
      SetMode(allowHoodView && HasHoodCamera() ? RaceCameraMode::Hood : RaceCameraMode::Overhead);
      break;
    case RaceCameraMode::Hood: SetMode(RaceCameraMode::Overhead); break;
    default: SetMode(RaceCameraMode::ThirdPerson); break;
  }
}

void RaceCamera::SetChaseView(float distance, float height) {
  chaseDistance = distance;
  chaseHeight = height;
}

void RaceCamera::SetCurrentRotation() {
  yaw_ = YawOf(transform()->forward());
  // Keeps Follow from replacing this heading with the car's.
  yawSet_ = true;
}

void RaceCamera::LateUpdate() { Follow(Time::deltaTime()); }

void RaceCamera::Follow(float dt) {
  Transform* self = transform();
  if (mode_ == RaceCameraMode::Cinematic) {
    if (cinematicAnchor) self->SetPositionAndRotation(cinematicAnchor->position(), cinematicAnchor->rotation());
    return;
  }
  VehiclePhysics* car = target_.get();
  if (!car) return;
  const Transform* carTransform = car->transform();
  const Vector3 carPosition = carTransform->position();
  const float carYaw = YawOf(carTransform->forward());
  switch (mode_) {
    case RaceCameraMode::ThirdPerson: {
      if (!yawSet_) {
        yaw_ = carYaw;
        yawSet_ = true;
      }
      // At a damping of 3 and dt 0.02 the yaw closes 6% of the gap each frame, 1.2 of 20 degrees.
      yaw_ = Mathf::LerpAngle(yaw_, carYaw, dt * rotationDamping);
      const Quaternion heading = Quaternion::AngleAxis(yaw_, Vector3::up);
      // For a car at the origin heading along +z, distance 6 and height 2 give (0, 2, -6).
      const Vector3 position = carPosition - heading * Vector3::forward * chaseDistance + Vector3::up * chaseHeight;
      self->SetPosition(position);
      self->LookAt(carPosition + Vector3::up * (chaseHeight * 0.5f));
      break;
    }
    case RaceCameraMode::Hood: {
      if (HoodCamera* hood = HoodOf(car)) {
        self->SetPositionAndRotation(hood->transform()->position(), hood->transform()->rotation());
      } else {
        // The target may have changed since SetMode checked for a hood view. The camera stays put
        // for this call, and the chase view takes over at the next.
        mode_ = RaceCameraMode::ThirdPerson;
      }
      break;
    }
    case RaceCameraMode::Overhead:
      self->SetPositionAndRotation(carPosition + Vector3::up * overheadHeight, Quaternion::Euler(90.0f, carYaw, 0.0f));
      break;
    case RaceCameraMode::Fixed:
      self->LookAt(carPosition);
      break;
    case RaceCameraMode::Cinematic: break;
  }
}

}  // namespace engine
