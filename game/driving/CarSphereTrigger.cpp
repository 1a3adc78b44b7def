/*
 * Makes AI cars near a recovering car slow down by switching their navigation mode. Start collects
 * the drivers on the parent car, and OnTriggerStay asks the enabled one whether it is recovering
 * before it looks at the other car.
 */
#include "game/driving/CarSphereTrigger.h"

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "game/driving/AICarController.h"

namespace game {

void CarSphereTrigger::Start() {
  gameObject()->SetLayer(engine::LayerMask::NameToLayer("Car Trigger"));
  _trigger = GetComponent<engine::Collider>();
  _transform = transform();
  if (engine::Transform* parent = transform()->parent()) {
    _controller = parent->gameObject()->GetComponent<AbstractCarController>();
    for (AbstractCarController* d : parent->gameObject()->GetComponents<AbstractCarController>()) _drivers.emplace_back(d);
  }
}

void CarSphereTrigger::OnTriggerStay(engine::Collider* other) {
  // On a car carrying both drivers the one that drives (is enabled) tells whether the car recovers.
  if (!_controller) return;
  AbstractCarController* own = _controller;
  if (!own->enabled()) {
    for (const engine::Ref<AbstractCarController>& d : _drivers) {
      if (d && d->enabled()) own = d.get();
    }
  }
  if (own->GetNavigationMode() != RaceDriverNavigationMode::Recovery) return;
  if (!other || !other->gameObject()) return;
  AICarController* ai = other->gameObject()->GetComponentInParent<AICarController>(true);
  // Objects are compared, not drivers, since one car can carry two drivers.
  if (!ai || ai->gameObject() == own->gameObject()) return;
  // The sphere's position seen from the AI car: z = 30 puts the recovering car 30 units ahead of
  // it, z = -30 behind it, where there is no need to slow.
  const float z = ai->transform()->InverseTransformPoint(_transform->position()).z;
  if (z >= 0.0f && ai->NavMode != RaceDriverNavigationMode::Recovery) {
    ai->NavMode = RaceDriverNavigationMode::SpeedAveraging;
  }
}

}  // namespace game
