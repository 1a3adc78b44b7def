/*
 * Copies the selected car's name and year every frame; with no car selected, the texts keep what
 * they last showed.
 */
#include "game/garage/CarBarUI.h"

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/core/CarDefinition.h"
#include "game/garage/GameManager.h"

namespace game {

void CarBarUI::Update() {
  const CarDefinition* car = GameManager::instance ? GameManager::instance->SelectedCarDefinition() : nullptr;
  if (!car) return;
  if (carName) carName->text = car->carNameText;
  if (carYear) carYear->text = car->yearText;
}

}  // namespace game
