#pragma once
// Launches a race from the real garage as its buttons would, for the scene tests.
#include "engine/core/Engine.h"
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/garage/CarCusto.h"
#include "game/garage/GameManager.h"
#include "game/loading/Loading.h"
#include "game/race/RaceSequenceManager.h"
#include "game/scenes/GameScenes.h"

#include <gtest/gtest.h>

namespace game {

// From the garage, ALDA's first challenge (a RACE on the circuit) through the loading screen to the
// countdown; `alda` is its garage car.
inline void LaunchAldaRace(engine::Engine& engine, CarCusto*& alda) {
  GameManager* manager = GameManager::instance;
  alda = nullptr;
  for (const auto& car : manager->ownedCars)
    if (car && car->playable && car->carDefRef->ID == "ALDA") alda = car.get();
  ASSERT_NE(alda, nullptr);
  manager->SelectCar(alda);
  manager->validChallenges = alda->carDefRef->challenges;
  manager->challengeSelectedIndex = 0;
  ASSERT_EQ(manager->SelectedChallenge()->sceneName, kCircuitSceneName);

  manager->StartLoadRace(kCircuitSceneName);
  auto invited = [] {
    return Loading::instance && Loading::instance->timeInLoading > 0 && Loading::instance->pressToStart->activeSelf();
  };
  for (int i = 0; i < 600 && !invited(); ++i) engine.loop().RunFrames(1);
  ASSERT_TRUE(invited());
  ASSERT_NE(Loading::instance, nullptr);
  EXPECT_FALSE(alda->gameObject()->activeSelf());  // no garage car over the race
  Loading::instance->EndLoading();
  engine.loop().RunFrames(2);
  ASSERT_NE(RaceSequenceManager::instance, nullptr);
  EXPECT_EQ(RaceSequenceManager::instance->current(), RaceSequence::COUNTDOWN);
}

}  // namespace game
