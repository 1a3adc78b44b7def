#pragma once
// Who drives a car.
#include <cstdint>

namespace game {

enum class PilotType : int32_t { player = 0, opponent = 1, traffic = 2, ghost = 3 };

}  // namespace game
