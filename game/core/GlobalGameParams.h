#pragma once
// The progression of one region: unlock thresholds, the cars owned from the first start and the
// bonus car.
#include "game/core/CarPaint.h"
#include "game/core/Unlock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct GlobalGameParams {
  std::string name;  // record name

  // Ascending by threshold; entry i also gates paint colour i of every car.
  std::vector<Unlock> unlocks;
  std::vector<CarPaint> carPaints;  // no behaviour reads it
  // A car's position here is its default garage slot; the count is the bonus car's slot.
  std::vector<std::string> defaultUnlockedCarIDs;
  std::string bonusCarID;
  int32_t bonusCarAnchor = 0;  // no behaviour reads it
};

// PlayerData.gParams: the Malaysian parameters when the stored country is "MY", the Indonesian ones
// otherwise (an empty or unknown country included).
const GlobalGameParams& RegionalParams(std::string_view country, const GlobalGameParams& myParams,
                                       const GlobalGameParams& idParams);

}  // namespace game
