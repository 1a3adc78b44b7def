#include "game/driving/DrivingContext.h"

#include "game/core/ChallengeDefinition.h"
#include "game/race/ChallengeManager.h"
#include "game/race/RaceGarage.h"
#include "game/race/RaceSequenceManager.h"

namespace game::DrivingContext {

const ChallengeDefinition* Challenge() { return RaceGarage::CurrentChallenge(); }

ChallengeType Type() {
  if (const ChallengeDefinition* c = Challenge()) return c->type;
  if (ChallengeManager::instance) return ChallengeManager::instance->currentChallenge;
  return ChallengeType::RACE;
}

RaceSequenceManager* Sequence() { return RaceSequenceManager::instance; }

}  // namespace game::DrivingContext
