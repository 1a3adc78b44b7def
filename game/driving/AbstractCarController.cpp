#include "game/driving/AbstractCarController.h"

#include "engine/vehicle/VehiclePhysics.h"
#include "game/driving/PlayerCarController.h"

namespace game {

void AbstractCarController::Awake() { carController = GetComponent<engine::VehiclePhysics>(); }

void AbstractCarController::ActivateRecoveryMode(bool activate) {
  NavMode = activate ? RaceDriverNavigationMode::Recovery : RaceDriverNavigationMode::LineFollowing;
}

AbstractCarController* AbstractCarController::trueController() {
  if (PlayerCarController* player = GetComponent<PlayerCarController>()) return player;
  return this;
}

}  // namespace game
