#pragma once
// Marks a trigger volume in which cars must not exceed a target speed. It has no behaviour of its own:
// a car reads targetSpeed when it enters the volume of its object.
#include "engine/core/Component.h"

namespace game {
using namespace engine;

class BrakeZone : public Component {
 public:
  float targetSpeed = 50.0f;  // km/h
};

}  // namespace game
