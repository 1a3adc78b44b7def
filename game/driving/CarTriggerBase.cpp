#include "game/driving/CarTriggerBase.h"

#include "engine/physics/Collider.h"
#include "game/driving/AbstractCarController.h"

namespace game {

AbstractCarController* CarTriggerBase::DriverOf(const engine::Collider* other) {
  if (!other || !other->gameObject()) return nullptr;
  AbstractCarController* driver = other->gameObject()->GetComponentInParent<AbstractCarController>(true);
  return driver ? driver->trueController() : nullptr;
}

}  // namespace game
