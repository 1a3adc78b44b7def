#include "game/driving/PlayerCarController.h"

namespace game {

// The driving itself lands next; these keep the declared hooks linkable for the race launch.
void PlayerCarController::Awake() { AbstractCarController::Awake(); }
void PlayerCarController::Start() {}
void PlayerCarController::FixedUpdate() {}
void PlayerCarController::OnDestroy() {}
void PlayerCarController::OnTriggerEnter(engine::Collider*) {}
void PlayerCarController::OnTriggerExit(engine::Collider*) {}

}  // namespace game
