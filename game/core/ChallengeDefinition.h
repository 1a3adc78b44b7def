#pragma once
// The authored record of one challenge. Its record name is its identity everywhere: the stored key
// of its best score, the prefix of its completion key, its leaderboard ID and its ghost file name.
#include "game/core/ChallengeType.h"

#include <cstdint>
#include <string>

namespace game {

struct CarDefinition;

struct ChallengeDefinition {
  std::string name;  // record name

  std::string trackName;      // localisation key of the track's name
  std::string challengeName;  // localisation key of the title
  const CarDefinition* carDefRef = nullptr;
  std::string sceneName;     // race scene: "Race_Circuit" or "Coast_Road_new"
  std::string trackManager;  // record name of the track model; it encodes the track variant
  int32_t playerSpawnInterface = 0;
  int32_t aiSpawnInterface = -1;  // -1: no opponent
  int32_t endChallengeInterface = -1;
  bool directWay = true;  // the opponent follows the track's direction
  int32_t lapNumber = 1;
  ChallengeType type = ChallengeType::RACE;
  bool hasTraffic = false;
  float maxTime = 0;  // no behaviour reads it
  bool higherScoreIsBetter = true;  // false for times
  float targetScore = 0;  // seconds (TIME_ATTACK, DELIVERY) or km/h (TOP_SPEED)
  int32_t pointsOnCompletion = 100;

  // The best score in the live player data. Only meaningful when one exists (callers test
  // completion first); without one it is 0, with an error logged.
  float HighScore() const;
  std::string FormattedHighScore() const;
  std::string FormattedTargetScore() const;
  std::string DescriptionKey() const;
  int32_t trackVariant() const;
  std::string trackVariantString() const;
};

}  // namespace game
