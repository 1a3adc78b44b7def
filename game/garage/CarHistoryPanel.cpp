/*
 * Fills the history panel from the garage's selected car, each time it is enabled and after each
 * step left or right. The panel keeps no selection of its own.
 */
#include "game/garage/CarHistoryPanel.h"

#include "engine/localization/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/CarDefinition.h"
#include "game/garage/GameManager.h"
#include "game/garage/GarageUIManager.h"

namespace game {
using namespace engine;

void CarHistoryPanel::OnEnable() {
  LoadCarData(GameManager::instance ? GameManager::instance->SelectedCarDefinition() : nullptr);
}

void CarHistoryPanel::LoadCarData(const CarDefinition* carDef) {
  // With no car selected, the panel keeps its previous contents.
  if (!carDef) return;
  // The bonus car's name is replaced by a hidden text and its picture is tinted dark grey.
  const bool bonus = carDef->ID == kBonusCarID;
  if (carName) carName->text = bonus ? Localize("Nova_Hidden") : carDef->carNameText + " " + Localize("GarageUI.CarHistory");
  if (carSide) {
    carSide->color = bonus ? Color(0.35f, 0.35f, 0.35f, 1) : Color(1, 1, 1, 1);
    carSide->sprite = Sprite(carDef->carImage);
  }
  if (carPerfs) carPerfs->text = carDef->carInfoText;
  if (carHistory) carHistory->text = Localize(carDef->carHistoryText);
}

void CarHistoryPanel::PreviousCar() {
  if (garageUI) garageUI->GoToLeftCar();
  // The selection is read after the move request, so that a change made by it shows here.
  LoadCarData(GameManager::instance ? GameManager::instance->SelectedCarDefinition() : nullptr);
}

void CarHistoryPanel::NextCar() {
  if (garageUI) garageUI->GoToRightCar();
  LoadCarData(GameManager::instance ? GameManager::instance->SelectedCarDefinition() : nullptr);
}

}  // namespace game
