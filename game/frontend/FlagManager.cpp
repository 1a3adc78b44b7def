/*
 * Polls the stored region each frame until there is one, sets the button's state once and then
 * stops, so a region stored later changes nothing. An empty condition list leaves the button
 * usable.
 */
#include "game/frontend/FlagManager.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "game/core/PlayerData.h"

#include <algorithm>

namespace game {
using namespace engine;

void FlagManager::Awake() { button_ = gameObject()->GetComponentInChildren<Button>(true); }

void FlagManager::Update() {
  if (done_ || !button_ || !PlayerData::instance) return;
  const std::string region = PlayerData::instance->GetString("Country", "NotFound");
  if (region == "NotFound") return;
  button_->interactable = std::find(disableConditions.begin(), disableConditions.end(), region) == disableConditions.end();
  done_ = true;
}

}  // namespace game
