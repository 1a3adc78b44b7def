/*
 * Plays a camera sweep around the player's car during the countdown and then gives the camera
 * back. The countdown event calls StartIntro, which selects the cinematic mode and starts the
 * scene's IntroCameraRig; the rig's Update moves the lens until the sweep ends. Finish then calls
 * OnStateExit on the CinematicIntroBehaviour beside it, which restores the stored camera mode.
 * Camera, rig and car are looked up at each use, and each may be absent.
 */
#include "game/race/IntroCamera.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/vehicle/RaceCamera.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "game/race/PlayerCameraModes.h"
#include "game/race/RaceSequenceManager.h"

#include <cstring>

namespace game {

using engine::RaceCamera;
using engine::RaceCameraMode;
using engine::Vector3;

namespace {
RaceCamera* PlayerCamera() { return engine::VehicleSceneManager::Instance().activePlayerCamera(); }
IntroCameraRig* Rig() { return engine::Object::FindObjectOfType<IntroCameraRig>(); }
}  // namespace

void IntroCamera::Start() {
  if (RaceSequenceManager* sequence = RaceSequenceManager::instance) {
    engine::Ref<IntroCamera> self = this;
    subscription_ = sequence->onCountdownEvent.Add([self] {
      if (self) self->StartIntro();
    });
    engine::Log::Info("Set cinematic listener");
  }
}

void IntroCamera::OnDestroy() {
  // The sequence may already be gone at scene teardown, in which case there is nothing left to
  // unsubscribe from.
  if (subscription_ && RaceSequenceManager::instance) RaceSequenceManager::instance->onCountdownEvent.Remove(subscription_);
}

void IntroCamera::StartIntro() {
  if (RaceCamera* camera = PlayerCamera()) camera->SetMode(RaceCameraMode::Cinematic);
  engine::Log::Info("Set Camera to CINEMATIC");
  if (IntroCameraRig* rig = Rig()) rig->Play();
}

void IntroCamera::StartOutro() {
  if (RaceCamera* camera = PlayerCamera()) camera->SetMode(RaceCameraMode::Cinematic);
  if (IntroCameraRig* rig = Rig()) rig->SetTrigger("EndRace");
}

void CinematicIntroBehaviour::OnStateExit() {
  ++exits_;
  RaceCamera* camera = PlayerCamera();
  if (!camera) return;
  // Called while the cinematic mode is still set; the mode change must follow it.
  camera->SetCurrentRotation();
  SetPlayerCameraMode(camera, StoredCameraMode());
}

void IntroCameraRig::Play() {
  elapsed_ = 0.0f;
  running_ = true;
  RaceCamera* camera = PlayerCamera();
  if (camera && lens) camera->cinematicAnchor = lens.get();
  // Places the lens at the start of the sweep now, so it does not wait at its old position until
  // the next Update.
  Place(0.0f);
}

void IntroCameraRig::SetTrigger(const char* name) {
  // EndRace acts only on a sweep in progress, ending it early; at other times, or with another
  // name, nothing happens.
  if (running_ && name && std::strcmp(name, "EndRace") == 0) Finish();
}

void IntroCameraRig::Place(float t) {
  engine::VehiclePhysics* car = engine::VehicleSceneManager::Instance().activePlayerVehicle();
  if (!lens || !car) return;
  const engine::Transform* target = car->transform();
  Vector3 heading = target->forward();
  heading.y = 0.0f;
  const float yaw = std::atan2(heading.x, heading.z) * engine::Mathf::Rad2Deg;
  // Eased in and out, so the sweep starts and settles gently behind the car.
  const float eased = t * t * (3.0f - 2.0f * t);
  // The angles are relative to the car's heading, and easing shapes the pace: a quarter of the
  // time covers about 0.16 of the arc, half the time exactly half.
  const float around = yaw + engine::Mathf::Lerp(startAngle, endAngle, eased);
  const Vector3 offset = engine::Quaternion::AngleAxis(around, Vector3::up) * Vector3::forward * radius;
  // Based on the car's current position, so the lens moves along if the car does.
  lens->SetPosition(target->position() + offset + Vector3::up * height);
  lens->LookAt(target->position() + Vector3::up * 0.8f);
}

void IntroCameraRig::Update() {
  if (!running_) return;
  elapsed_ += engine::Time::deltaTime();
  // A sweep length of zero or less counts as complete, so it ends on the first Update without a
  // division by zero.
  const float t = sweepLength > 0.0f ? engine::Mathf::Clamp01(elapsed_ / sweepLength) : 1.0f;
  Place(t);
  if (t >= 1.0f) Finish();
}

void IntroCameraRig::Finish() {
  // Cleared first, so neither Update nor a late EndRace can finish the same sweep twice.
  running_ = false;
  if (CinematicIntroBehaviour* behaviour = GetComponent<CinematicIntroBehaviour>()) behaviour->OnStateExit();
}

}  // namespace game
