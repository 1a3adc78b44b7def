#pragma once
// A garage of two cars for tests that start the player data on a data folder of their own (several
// starts, other processes): LUMA with its LUMA_Race (100 points, lower is better) and the bonus car
// OSKA, granted at 300 points. StartPlayerDataOn() makes the store as the garage scene does and waits for its load.
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/services/Platform.h"
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/core/GlobalGameParams.h"
#include "game/core/PlayerData.h"
#include "tests/game/scenes/FirstRunPlatform.h"

#include <filesystem>
#include <string>
#include <vector>

namespace game {

struct SmallGarage {
  CarDefinition luma, oska;
  ChallengeDefinition lumaRace;
  GlobalGameParams params;
  SmallGarage() {
    luma.ID = "LUMA";
    oska.ID = "OSKA";
    lumaRace.name = "LUMA_Race";
    lumaRace.type = ChallengeType::RACE;
    lumaRace.pointsOnCompletion = 100;
    lumaRace.higherScoreIsBetter = false;
    lumaRace.carDefRef = &luma;
    luma.challenges = {&lumaRace};
    params.unlocks = {{100, "C1"}, {300, "Bonus_Car"}};
    params.defaultUnlockedCarIDs = {"LUMA"};
    params.bonusCarID = "OSKA";
  }
};

// Starts the player data the way the garage scene does and waits for its load.
inline PlayerData* StartPlayerDataOn(SmallGarage& garage) {
  engine::Object* object = engine::Object::Create("PlayerData");
  object->SetActive(false);
  PlayerData* data = object->AddComponent<PlayerData>();
  data->myParams = &garage.params;
  data->idParams = &garage.params;
  data->links.validCarDefinitions = [&garage] { return std::vector<const CarDefinition*>{&garage.luma, &garage.oska}; };
  data->links.playerVictory = [] { return true; };
  // What the garage's scan validation stores for the bonus car.
  data->links.validateCarScanned = [data](const std::string& carID, int32_t slot) {
    data->SetString(carID, "OWNED");
    data->SetInt(carID + "_COLOR", 0);
    data->SetInt(carID + "_POS", slot);
  };
  object->SetActive(true);
  engine::MainThreadQueue::Drain();
  return data;
}

}  // namespace game
