#pragma once
// A progression threshold: what becomes available once the points total reaches it.
#include <cstdint>
#include <string>

namespace game {

struct Unlock {
  int32_t totalPointsToUnlock = 0;
  // Without an underscore it is a paint colour; "Bonus_Car" grants the bonus car.
  std::string unlockID;

  static constexpr const char* kBonusCar = "Bonus_Car";
  bool IsColor() const { return unlockID.find('_') == std::string::npos; }
};

}  // namespace game
