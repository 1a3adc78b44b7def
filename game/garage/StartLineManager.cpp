/*
 * Hides every start line when the scene starts, then shows the one whose index is found by
 * searching the challenge's track manager name.
 */
#include "game/garage/StartLineManager.h"

#include "engine/core/Object.h"
#include "game/core/ChallengeDefinition.h"
#include "game/race/RaceGarage.h"

namespace game {
using namespace engine;

int StartLineManager::StartLineIndex(std::string_view trackManager) {
  // C reverse before C: its name contains both.
  if (trackManager.find("ManagerCRev") != std::string_view::npos) return 4;
  if (trackManager.find("ManagerD") != std::string_view::npos) return 3;
  if (trackManager.find("ManagerC") != std::string_view::npos) return 2;
  if (trackManager.find("ManagerB") != std::string_view::npos) return 1;
  // Names that match none of the above fall back to variant A, as does the empty name that Start
  // passes when there is no current challenge.
  return 0;
}

void StartLineManager::Start() {
  for (const auto& line : startLines) {
    if (line) line->SetActive(false);
  }
  const ChallengeDefinition* challenge = RaceGarage::CurrentChallenge();
  const int index = StartLineIndex(challenge ? challenge->trackManager : std::string_view());
  if (startLines[index]) startLines[index]->SetActive(true);
}

}  // namespace game
