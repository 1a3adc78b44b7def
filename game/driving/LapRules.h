#pragma once
// Checkpoints, laps and the finish, the same for every driver: a lap counts only when the checkpoint
// half way round the ring was crossed before the spawn interface, so the crossing of the start right
// after spawning counts nothing.
#include "game/core/ChallengeType.h"

namespace game {

class AbstractCarController;
struct ChallengeDefinition;

namespace LapRules {

// The checkpoint of a ring of `interfaceCount` interfaces.
int CheckpointOf(int interfaceCount);
// The driver's target moved forward to interface i: updates its checkpoint and lap; true when this
// crossing finishes the route. Without a challenge nothing finishes (laps still count).
bool CrossedForward(AbstractCarController& driver, int i, const ChallengeDefinition* challenge);

// The player's outcome at the finish.
struct VictoryFacts {
  float raceTimer = 0;
  float opponentTimer = 0;  // 0 while the opponent has not finished
  float displaySpeed = 0;   // km/h as the HUD shows it
  float targetScore = 0;
  float damageTaken = 0;
  float maxDamage = 50;
};
bool IsVictory(ChallengeType type, const VictoryFacts& facts);

}  // namespace LapRules
}  // namespace game
