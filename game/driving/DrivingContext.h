#pragma once
// What a driver reads about the race it is in: the selected challenge and its kind, the live race
// sequence. Each may be missing (a car on a test road, a tool).
#include "game/core/ChallengeType.h"

namespace game {

struct ChallengeDefinition;
class RaceSequenceManager;

namespace DrivingContext {

const ChallengeDefinition* Challenge();
// The selected challenge's kind; the race scene's challenge holder's without a selection; RACE when
// neither is there.
ChallengeType Type();
RaceSequenceManager* Sequence();

}  // namespace DrivingContext
}  // namespace game
