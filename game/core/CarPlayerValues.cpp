/*
 * Fills a car's saved paint and garage slot from keys built by appending a suffix to its ID.
 */
#include "game/core/CarPlayerValues.h"

#include "engine/log/Log.h"

namespace game {

CarPlayerValues::CarPlayerValues(const std::string& ID) : carID(ID) {
  if (PlayerDataAccess* playerData = PlayerDataAccess::Current()) {
    colorIndex = playerData->GetInt(ID + "_COLOR", 0);
    garagePositionIndex = playerData->GetInt(ID + "_POS", 0);
  } else {
    engine::Log::Error("No player data to read the saved values of car {}", ID);
  }
}

// PlayerData::Load passes itself here, so this read does not depend on the current store being
// set.
CarPlayerValues::CarPlayerValues(const std::string& ID, PlayerDataAccess& playerData)
    : carID(ID),
      colorIndex(playerData.GetInt(ID + "_COLOR", 0)),
      garagePositionIndex(playerData.GetInt(ID + "_POS", 0)) {}

}  // namespace game
