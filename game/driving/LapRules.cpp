#include "game/driving/LapRules.h"

#include "game/core/ChallengeDefinition.h"
#include "game/driving/AbstractCarController.h"

namespace game::LapRules {

int CheckpointOf(int interfaceCount) { return interfaceCount / 2; }

bool CrossedForward(AbstractCarController& driver, int i, const ChallengeDefinition* challenge) {
  if (i == driver.checkpointInterface) driver.passedCheckpointThisLap = true;
  if (!challenge) return false;
  if (i == challenge->playerSpawnInterface && driver.passedCheckpointThisLap) {
    driver.passedCheckpointThisLap = false;
    ++driver.lapCount;
  }
  return i == challenge->endChallengeInterface && driver.lapCount >= challenge->lapNumber;
}

bool IsVictory(ChallengeType type, const VictoryFacts& f) {
  switch (type) {
    case ChallengeType::RACE: return f.opponentTimer == 0.0f;
    case ChallengeType::TIME_ATTACK: return f.raceTimer <= f.targetScore;
    case ChallengeType::TOP_SPEED: return f.displaySpeed >= f.targetScore;
    case ChallengeType::DELIVERY: return f.raceTimer <= f.targetScore && f.damageTaken < f.maxDamage;
    case ChallengeType::TEST_DRIVE: return true;
  }
  return true;
}

}  // namespace game::LapRules
