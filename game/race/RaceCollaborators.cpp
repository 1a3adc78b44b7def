// The current collaborators of a race, each set by whoever brings it to life.
#include "game/race/RaceGarage.h"
#include "game/race/RaceEnvironment.h"
#include "game/race/RaceProgress.h"

namespace game {
namespace {
RaceGarage* gGarage = nullptr;
RaceProgress* gProgress = nullptr;
RaceEnvironment* gEnvironment = nullptr;
}  // namespace

// The live player data when no other progress was put in place (PlayerDataRaceLink.cpp).
RaceProgress* LivePlayerDataProgress();

RaceGarage* RaceGarage::Current() { return gGarage; }
const ChallengeDefinition* RaceGarage::CurrentChallenge() { return gGarage ? gGarage->SelectedChallenge() : nullptr; }
void RaceGarage::SetCurrent(RaceGarage* garage) { gGarage = garage; }
RaceProgress* RaceProgress::Current() { return gProgress ? gProgress : LivePlayerDataProgress(); }
void RaceProgress::SetCurrent(RaceProgress* progress) { gProgress = progress; }
RaceEnvironment* RaceEnvironment::Current() { return gEnvironment; }
void RaceEnvironment::SetCurrent(RaceEnvironment* environment) { gEnvironment = environment; }

}  // namespace game
