#include "game/driving/MobileButtons.h"

#include "game/core/PlayerData.h"
#include "game/frontend/FaderManager.h"
#include "game/race/RaceSequenceManager.h"

namespace game {

void MobileButtons::SetControlMode(int controlIndex) {
  if (PlayerData::instance) PlayerData::instance->SetControlMode(controlIndex);
}

void MobileButtons::Unpause() {
  if (RaceSequenceManager::instance) RaceSequenceManager::instance->ResumeGame();
  if (FaderManager::instance) {
    FaderManager::instance->StopDimBack();
    FaderManager::instance->StopDimFront();
  }
}

}  // namespace game
