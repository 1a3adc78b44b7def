#pragma once
// Marks the drive template's camera set-up: the player's car brings its chase camera targets with it.
// The opponent, made from the same template, has it removed.
#include "engine/core/Component.h"

namespace game {

class CarCameraSetup : public engine::Component {};

}  // namespace game
