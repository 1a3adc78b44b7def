#pragma once
// A garage stand-in that holds one selected car and challenge and goes nowhere: for a race scene run
// on its own (benchmarks, tests), where no garage manager lives. Current for as long as it lives.
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/race/RaceGarage.h"

#include <string>

namespace game {

class FixedRaceGarage : public RaceGarage {
 public:
  FixedRaceGarage() { RaceGarage::SetCurrent(this); }
  ~FixedRaceGarage() override { RaceGarage::SetCurrent(nullptr); }
  FixedRaceGarage(const FixedRaceGarage&) = delete;
  FixedRaceGarage& operator=(const FixedRaceGarage&) = delete;

  const CarDefinition* SelectedCarDefinition() const override { return &car; }
  const ChallengeDefinition* SelectedChallenge() const override { return &challenge; }
  void LoadGarageSceneWithFader() override {}
  void StartLoadRace(const std::string&) override {}
  void AddPlayerSpawn(RaceSequenceManager&) override {}

  CarDefinition car;
  ChallengeDefinition challenge;
};

}  // namespace game
