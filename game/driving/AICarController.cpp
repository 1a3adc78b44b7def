#include "game/driving/AICarController.h"

namespace game {

// The driving itself lands next; these keep the declared hooks linkable for the race launch.
void AICarController::Awake() { AbstractCarController::Awake(); }
void AICarController::OnEnable() {}
void AICarController::Start() {}
void AICarController::FixedUpdate() {}

}  // namespace game
