/*
 * Looks up the driver on the parent object once at start and reports a front threat to it on every
 * stay callback.
 */
#include "game/driving/PlayerFrontTrigger.h"

#include "engine/core/Transform.h"
#include "game/driving/PlayerCarController.h"

namespace game {

void PlayerFrontTrigger::Start() {
  engine::Transform* parent = transform()->parent();
  _controller = parent ? parent->gameObject()->GetComponent<PlayerCarController>() : nullptr;
}

void PlayerFrontTrigger::OnTriggerStay(engine::Collider*) {
  if (_controller) _controller->RegisterFrontThreat();
}

}  // namespace game
