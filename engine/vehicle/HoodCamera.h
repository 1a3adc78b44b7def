#pragma once
// Marks where the hood (driver's eye) view sits on a car: a child object of the car whose pose the race
// camera takes in its hood mode.
#include "engine/core/Component.h"

namespace engine {

class HoodCamera : public Component {};

}  // namespace engine
