/*
 * Keeps a car's place on the ring of track interfaces as a pair of neighbours, the one it heads
 * for and the one behind it. LocateOnRing sets the pair from the car's position and must succeed
 * before CrossInterfaces, which shifts it by at most one interface a call; index, pointer and look
 * direction change together. The other methods are throttle arithmetic without state and the list
 * of trigger volume objects, which are switched and destroyed as a group.
 */
#include "game/driving/AbstractCarController.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/LayerMask.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "game/driving/DrivingContext.h"
#include "game/driving/PlayerCarController.h"
#include "game/race/RaceSequenceManager.h"
#include "game/track/RaceTrackManager.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace game {

using engine::Vector3;

void AbstractCarController::Awake() { carController = GetComponent<engine::VehiclePhysics>(); }

void AbstractCarController::ActivateRecoveryMode(bool activate) {
  NavMode = activate ? RaceDriverNavigationMode::Recovery : RaceDriverNavigationMode::LineFollowing;
}

AbstractCarController* AbstractCarController::trueController() {
  if (PlayerCarController* player = GetComponent<PlayerCarController>()) return player;
  return this;
}

float AbstractCarController::EaseThrottle(float current, float wanted) {
  if (wanted > current) return current + 0.05f;
  // From 0.6 towards -0.5 one call gives 0.4; towards -0.8 it gives -0.8 straight away. At -1 or
  // below the throttle is not lowered further.
  if (wanted < current && current > -1.0f) return wanted < -0.75f ? wanted : current - 0.2f;
  return current;
}

float AbstractCarController::IdealThrottle(float v, float t, float coastBand) {
  // With a target of 100, a speed of 94 gives 6 / 15 = 0.4, and 85 or less gives full throttle.
  if (v <= t) return engine::Mathf::Clamp01((t - v) / 15.0f);
  if ((t != 0.0f && v - t < coastBand) || (v < 5.0f && t == 0.0f)) return 0.0f;
  // 20 km/h too fast asks for -0.3 once outside the coast band; full braking needs an excess of
  // about 67 km/h.
  return -engine::Mathf::Clamp01((v - t) * 0.015f);
}

Vector3 AbstractCarController::Flat(const Vector3& v) { return Vector3(v.x, 0.0f, v.z).normalized(); }

engine::Object* AbstractCarController::MakeVolumeObject(const std::string& name) {
  engine::Object* o = engine::Object::Create(name);
  // A negative lookup result is raised to 0, so SetLayer never receives a negative layer.
  o->SetLayer(std::max(engine::LayerMask::NameToLayer("Car Trigger"), 0));
  o->transform()->SetParent(transform(), false);
  o->transform()->SetLocalPosition(Vector3::zero);
  o->transform()->SetLocalRotation(engine::Quaternion::identity);
  o->transform()->SetLocalScale(Vector3::one);
  builtVolumes_.emplace_back(o);
  return o;
}

void AbstractCarController::SetVolumesActive(bool active) {
  for (engine::Ref<engine::Object>& volume : builtVolumes_) {
    if (volume) volume->SetActive(active);
  }
}

void AbstractCarController::DestroyVolumes() {
  for (engine::Ref<engine::Object>& volume : builtVolumes_) {
    if (volume) engine::Object::Destroy(volume.get());
  }
}

const RaceTrackManager_TrackInterface* AbstractCarController::Interface(int i) const {
  return _trackManager ? _trackManager->GetInterface(i) : nullptr;
}

int AbstractCarController::Ahead(int i, bool reverse) const {
  const int n = _trackManager->GetInterfaceCount();
  assert(n > 0 && i >= 0 && i < n);
  // Adding n - 1 instead of subtracting 1 keeps the remainder from going negative: with n = 10,
  // index 0 steps back to 9, and 9 steps on to 0.
  return reverse ? (i + n - 1) % n : (i + 1) % n;
}

int AbstractCarController::Behind(int i, bool reverse) const { return Ahead(i, !reverse); }

bool AbstractCarController::LocateOnRing(bool reverse) {
  _currentInterfaceNum = _trackManager ? _trackManager->GetInterface(transform()->position()) : -1;
  if (_currentInterfaceNum == -1) {
    _currentTarget = _previousTarget = nullptr;
    return false;
  }
  _previousInterfaceNum = Behind(_currentInterfaceNum, reverse);
  _currentTarget = Interface(_currentInterfaceNum);
  _previousTarget = Interface(_previousInterfaceNum);
  _forwardVector2D = Flat(transform()->forward());
  _currentTargetLook2D = Flat(_currentTarget->look()) * (reverse ? -1.0f : 1.0f);
  return true;
}

AbstractCarController::Crossing AbstractCarController::CrossInterfaces(const Vector3& p, bool reverse) {
  assert(OnRing());
  const float sense = reverse ? -1.0f : 1.0f;
  const Vector3 nC = Flat(_currentTarget->look()) * sense;
  const Vector3 nP = Flat(_previousTarget->look()) * sense;
  // The sign of the dot product tells the side of the target's plane; a position exactly on it has
  // not passed yet.
  if (Vector3::Dot(nC, p - _currentTarget->position()) > 0.0f) {
    _previousInterfaceNum = _currentInterfaceNum;
    _previousTarget = _currentTarget;
    _currentInterfaceNum = Ahead(_currentInterfaceNum, reverse);
    _currentTarget = Interface(_currentInterfaceNum);
    _currentTargetLook2D = Flat(_currentTarget->look()) * sense;
    return Crossing::Forward;
  }
  // After a forward move the old target becomes the previous one with p strictly beyond it, so the
  // same position cannot step straight back.
  if (Vector3::Dot(nP, p - _previousTarget->position()) <= 0.0f) {
    _currentInterfaceNum = _previousInterfaceNum;
    _previousInterfaceNum = Behind(_currentInterfaceNum, reverse);
    // The current index has already moved back here: falling behind 4 while heading for 5 releases
    // 4, the interface the car must now pass again.
    if (RaceSequenceManager* sequence = DrivingContext::Sequence()) sequence->UnregisterInterface(_currentInterfaceNum);
    _currentTarget = _previousTarget;
    _previousTarget = Interface(_previousInterfaceNum);
    _currentTargetLook2D = Flat(_currentTarget->look()) * sense;
    return Crossing::Backward;
  }
  return Crossing::None;
}

}  // namespace game
