/*
 * Feeds the AI driver the cars ahead along the road. FixedUpdate turns the volume to the rotation
 * of the target section, and OnTriggerStay relies on that rotation to tell ahead from behind.
 */
#include "game/driving/CarLongRangeTrigger.h"

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/driving/AICarController.h"
#include "game/track/RaceTrackManager.h"

namespace game {

void CarLongRangeTrigger::Start() {
  _trackManager = RaceTrackManager::instance();
  _trigger = GetComponent<engine::Collider>();
  _transform = transform();
  if (engine::Transform* parent = transform()->parent()) {
    _aIController = parent->gameObject()->GetComponent<AICarController>();
    _rigidBody = parent->gameObject()->GetComponent<engine::Rigidbody>();
  }
}

void CarLongRangeTrigger::FixedUpdate() {
  if (!_aIController || !_trackManager) return;
  const int target = _aIController->GetCurrentTarget();
  if (target < 0) return;
  if (target != _rotationTarget) {
    _targetRotation = _trackManager->GetTrackSectionRotation(target);
    _rotationTarget = target;
  }
  // Set again even when the target is unchanged, because the volume is a child of the car and
  // would otherwise turn away from the road with it.
  _transform->SetRotation(_targetRotation);
}

void CarLongRangeTrigger::OnTriggerStay(engine::Collider* other) {
  if (!_aIController || !_aIController->enabled() || !_trackManager) return;
  AbstractCarController* driver = StayingDriverOf(other);
  if (!driver || driver == _aIController) return;
  if (driver->GetNavigationMode() == RaceDriverNavigationMode::Recovery) return;
  // Measured in the volume's own frame, so positive z means ahead along the road, whichever way
  // the car points.
  if (_transform->InverseTransformPoint(other->transform()->position()).z > 0.0f) {
    _aIController->RegisterLaneSpeed(driver->gameObject());
  }
}

}  // namespace game
