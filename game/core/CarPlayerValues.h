#pragma once
// The saved values of one owned car: its chosen paint and its garage slot.
#include "game/core/PlayerDataAccess.h"

#include <cstdint>
#include <string>

namespace game {

struct CarPlayerValues {
  std::string carID;
  int32_t colorIndex = 0;
  int32_t garagePositionIndex = 0;

  // Reads <ID>_COLOR and <ID>_POS (default 0) through the live player data; both stay 0, with an
  // error logged, when there is none.
  explicit CarPlayerValues(const std::string& ID);
  CarPlayerValues(const std::string& ID, PlayerDataAccess& playerData);
};

}  // namespace game
