// GameManager: the garage camera's moves from car to car, and the hand-over to the orbit controller.
#include "game/garage/GameManager.h"

#include "engine/camera/Camera.h"
#include "engine/camera/OrbitCameraController.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/text/CompositeFormat.h"
#include "game/core/PlayerData.h"
#include "game/garage/CameraMove.h"
#include "game/garage/CarCusto.h"

#include <algorithm>

namespace game {
using namespace engine;

namespace {
constexpr float kShortMove = 0.5f;
constexpr float kLongMove = 1.0f;
constexpr float kApproach = 2.0f;
constexpr float kMinimumHeight = 1.0f;
constexpr float kWideScreenAspect = 1.7777778f;  // the side offset below scales with the screen shape
constexpr float kSideOffset = 4.0f;
constexpr float kAboveCar = 1.5f;
}  // namespace

OrbitCameraController* GameManager::MainOrbit() {
  Camera* camera = Camera::main();
  return camera ? camera->GetComponent<OrbitCameraController>() : nullptr;
}

bool GameManager::IsCar(Transform* target) {
  return target && target->gameObject()->GetComponentInParent<CarCusto>(true) != nullptr;
}

// The path depends on what the orbit controller follows at this moment: nothing, another car, or
// something that is no car. It is worked out before orbit->target changes, since the branches
// below read the old target.
void GameManager::SetCameraTarget() {
  if (carSelectedIndex >= static_cast<int32_t>(ownedCars.size())) carSelectedIndex = 0;
  if (carSelectedIndex < 0) return;
  Camera* camera = Camera::main();
  OrbitCameraController* orbit = MainOrbit();
  if (!camera || !orbit) return;
  CarCusto* car = SelectedCar();
  if (!car) return;
  Transform* moved = orbit->moved();
  Transform* t = car->transform();

  // Comes before moved's position is read, so the new path starts from where a finished earlier
  // move has left the camera.
  if (cameraTweens) cameraTweens->CompleteAll(moved);
  if (PlayerData::instance) PlayerData::instance->SetInt("LastSelectedCar", carSelectedIndex);

  const float m = (orbit->MinDistance() + orbit->MaxDistance()) * 0.5f;
  const Vector3 carAt = t->position();
  CameraMove move;
  move.moved = moved;
  Transform* previous = orbit->target.get();
  if (!previous) {
    DisableFOS();
    Vector3 d = carAt + (moved->position() - carAt).normalized() * m;
    d.y = std::max(d.y, kMinimumHeight);
    move.Append(MoveTo(d, kShortMove)).Join(LookAt(carAt, kShortMove));
  } else if (IsCar(previous)) {
    DisableFOS();
    // Keeps the view on the same end from car to car: a camera looking along (0,0,-1) at a car
    // facing (0,0,1) gives a dot of -1 and a sign of 1, so the next car is also seen from ahead.
    const float sign = Vector3::Dot(camera->transform()->forward(), previous->forward()) < 0 ? 1.0f : -1.0f;
    // At an aspect of 1.7777778 the offset is 4 along the car and 1.5 up, about 4.27 from it; a
    // narrower 1.3333 stretches the 4 to 5.33.
    Vector3 a = carAt + Vector3::up * kAboveCar + (t->forward() * (kSideOffset * kWideScreenAspect)) * sign / camera->aspect;
    const float distance = Vector3::Distance(a, carAt);
    Log::Info("{}", Format("Distance : {0}", distance));
    if (distance < orbit->MinDistance()) a = carAt + (a - carAt).normalized() * (orbit->MinDistance() * 1.1f);
    move.Append(MoveTo(a, kShortMove)).Join(LookAt(carAt, kShortMove));
  } else {
    const Vector3 forward = t->forward().normalized();
    const Vector3 right = moved->right();
    const float across = Vector3::Dot(forward, right);
    // Finds how far along the car's axis the point lies that has the camera's own offset along
    // right, so the first leg has no sideways travel. With an offset of 3 and across at 0.5, k is
    // 6. At 0.01 or less the division is skipped for a fixed 5.
    const float k = across <= 0.01f ? 5.0f : Vector3::Dot(moved->position() - carAt, right) / across;
    const Vector3 p = carAt + Vector3::up + forward * k;
    DisableFOS();
    move.Append(MoveTo(p, kLongMove, CameraEase::InCubic))
        .Append(LookAt(carAt, kLongMove))
        .Join(MoveTo(p - forward * (Vector3::Distance(p, carAt) - m), kApproach, CameraEase::InOutCubic));
  }
  // The branches above switched the controller off; this switches it back on. The manager is
  // looked up at that time, so a move that outlives it does nothing.
  move.onComplete = [] {
    if (GameManager::instance) GameManager::instance->EnableFOS();
  };

  // Set before the move starts, because EnableFOS turns the camera to this target and runs at once
  // below when there are no tweens.
  orbit->target = t;
  currentSlot_ = -1;
  for (std::size_t i = 0; i < carAnchors.size(); ++i) {
    if (carAnchors[i] && t->IsChildOf(carAnchors[i].get())) {
      currentSlot_ = static_cast<int32_t>(i);
      break;
    }
  }
  if (cameraTweens) {
    cameraTweens->Play(std::move(move));
  } else if (move.onComplete) {
    move.onComplete();
  }
}

void GameManager::SetCameraTarget(Transform* target) {
  OrbitCameraController* orbit = MainOrbit();
  if (!orbit || !target) return;
  Transform* moved = orbit->moved();
  // Tested before the target is replaced below: a camera leaving a car glides to the new target,
  // any other is just retargeted.
  if (IsCar(orbit->target.get())) {
    const float m = (orbit->MinDistance() + orbit->MaxDistance()) * 0.5f;
    Vector3 d = target->position() + (moved->position() - target->position()).normalized() * m;
    d.y = std::max(d.y, kMinimumHeight);
    CameraMove move;
    move.moved = moved;
    move.Append(MoveTo(d, kShortMove)).Join(LookAt(target->position(), kShortMove));
    if (cameraTweens) cameraTweens->Play(std::move(move));
  }
  orbit->target = target;
  orbit->ResetAngles();
}

void GameManager::EnableFOS() {
  OrbitCameraController* orbit = MainOrbit();
  if (!orbit) return;
  if (orbit->target) orbit->moved()->LookAt(orbit->target.get());
  Log::Info("EnableFOS");
  orbit->SetEnabled(true);
  orbit->ResetAngles();
}

void GameManager::DisableFOS() {
  if (OrbitCameraController* orbit = MainOrbit()) orbit->SetEnabled(false);
}

}  // namespace game
