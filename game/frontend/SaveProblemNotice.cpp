/*
 * Compares the banner with the player data's save state every frame and on enabling, and calls
 * SetActive only when the two differ.
 */
#include "game/frontend/SaveProblemNotice.h"

#include "engine/core/Object.h"
#include "game/core/PlayerData.h"

namespace game {

void SaveProblemNotice::OnEnable() { Refresh(); }

void SaveProblemNotice::Update() { Refresh(); }

void SaveProblemNotice::Refresh() {
  if (!banner) return;
  const bool problem = PlayerData::instance != nullptr && PlayerData::instance->HasSaveProblem();
  if (banner->activeSelf() != problem) banner->SetActive(problem);
}

}  // namespace game
