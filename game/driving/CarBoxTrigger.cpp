/*
 * Reports cars staying in an AI car's box to that car's AI driver, using the driver and body that
 * Start takes from the parent object.
 */
#include "game/driving/CarBoxTrigger.h"

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "game/driving/AICarController.h"

namespace game {

void CarBoxTrigger::Start() {
  _trigger = GetComponent<engine::Collider>();
  if (engine::Transform* parent = transform()->parent()) {
    engine::Object* car = parent->gameObject();
    _aIController = car->GetComponent<AICarController>();
    _car = car->GetComponent<engine::VehiclePhysics>();
    _rigidBody = car->GetComponent<engine::Rigidbody>();
  }
}

void CarBoxTrigger::OnTriggerStay(engine::Collider* other) {
  if (!_aIController || !_aIController->enabled()) return;
  AbstractCarController* driver = StayingDriverOf(other);
  // Colliders without a driver, and those that resolve to this AI driver itself, are not reported.
  if (!driver || driver == _aIController) return;
  if (ColliderRegion == ThreatRegion::Front) {
    // Speed along the car's own nose. Standing still, rolling backwards or having no rigid body
    // gives no positive value, so cars in front are then not reported.
    const float forwardSpeed =
        _rigidBody ? engine::Vector3::Dot(_rigidBody->transform()->forward(), _rigidBody->velocity()) : 0.0f;
    if (forwardSpeed > 0.0f) _aIController->RegisterFrontThreat(ColliderRegion, driver->gameObject(), other, _trigger);
  } else {
    _aIController->RegisterThreat(ColliderRegion, driver->gameObject(), other, _trigger);
  }
}

}  // namespace game
