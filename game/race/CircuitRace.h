#pragma once
// A marker placed in race scenes; it carries no data and no behaviour.
#include "engine/core/Component.h"

namespace game {

class CircuitRace : public engine::Component {};

}  // namespace game
