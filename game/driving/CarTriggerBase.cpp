/*
 * Finds the driver behind a collider for the trigger volumes, and remembers the last answer to
 * save repeated lookups while a car stays inside.
 */
#include "game/driving/CarTriggerBase.h"

#include "engine/physics/Collider.h"
#include "game/driving/AbstractCarController.h"

namespace game {

AbstractCarController* CarTriggerBase::DriverOf(const engine::Collider* other) {
  if (!other || !other->gameObject()) return nullptr;
  AbstractCarController* driver = other->gameObject()->GetComponentInParent<AbstractCarController>(true);
  return driver ? driver->trueController() : nullptr;
}

AbstractCarController* CarTriggerBase::StayingDriverOf(const engine::Collider* other) {
  if (!other || !other->gameObject()) return nullptr;
  engine::Object* object = other->gameObject();
  // The stamp must match as well as both pointers, so a component change on the object forces a
  // new lookup. There is one slot per volume: a stay from a second car replaces the first car's
  // entry.
  if (_knownDriver.collider == other && _knownDriver.object == object &&
      _knownDriver.componentsStamp == object->componentsStamp()) {
    return _knownDriver.driver;
  }
  AbstractCarController* driver = DriverOf(other);
  // Both the driver found and the player driver it resolves to sit on one object.
  if (driver && driver->gameObject() == object) _knownDriver = {other, object, object->componentsStamp(), driver};
  else _knownDriver = {};
  return driver;
}

}  // namespace game
