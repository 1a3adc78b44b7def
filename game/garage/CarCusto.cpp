/*
 * Dresses one car model according to its pilotType. Start links an owned car to its saved values
 * and applies the saved colour through SwitchColor, which picks the paint, swaps the body
 * material, saves the player's choice and then refreshes the minimap marker. Update shows the
 * unlock text only on the selected car, and taps are handed to the garage UI. The saved values are
 * reached through cpvCarID_, which stays empty until Start finds the car.
 */
#include "game/garage/CarCusto.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Renderer.h"
#include "game/core/CarDefinition.h"
#include "game/core/CarPlayerValues.h"
#include "game/core/PlayerData.h"
#include "game/garage/GameManager.h"
#include "game/garage/GarageUI.h"
#include "game/race/RaceSequenceManager.h"

#include <algorithm>

namespace game {
using namespace engine;

namespace {
constexpr float kMarkerScale = 35.0f;
constexpr float kBorderScale = 45.0f;
constexpr int kPlayerMarkerOrder = 3;
constexpr int kOtherMarkerOrder = 1;
constexpr int kBorderOrder = 2;
}  // namespace

const char* ToString(PilotType type) {
  switch (type) {
    case PilotType::player:
      return "player";
    case PilotType::opponent:
      return "opponent";
    case PilotType::traffic:
      return "traffic";
    case PilotType::ghost:
      return "ghost";
  }
  return "unknown";
}

CarPlayerValues* CarCusto::cpvRef() const {
  if (cpvCarID_.empty() || !PlayerData::instance) return nullptr;
  for (CarPlayerValues& values : PlayerData::instance->unlockedCars) {
    if (values.carID == cpvCarID_) return &values;
  }
  return nullptr;
}

void CarCusto::Start() {
  if (pilotType != PilotType::traffic && playable) {
    const bool found = carDefRef && PlayerData::instance &&
                       std::any_of(PlayerData::instance->unlockedCars.begin(), PlayerData::instance->unlockedCars.end(),
                                   [&](const CarPlayerValues& v) { return v.carID == carDefRef->ID; });
    if (found) {
      // The ID must be set first: cpvRef searches by it, and the match just found is why its
      // result can be used here without a null check.
      cpvCarID_ = carDefRef->ID;
      SwitchColor(cpvRef()->colorIndex);
    } else {
      Log::Error("Car {} not found in save file", gameObject()->name());
    }
  }
  unlockText_ = gameObject()->GetComponentInChildren<TextMesh>(true);
}

void CarCusto::Update() {
  TextMesh* text = unlockText_.get();
  if (!text) return;
  const bool selected = GameManager::instance && GameManager::instance->SelectedCar() == this;
  if (text->gameObject()->activeSelf() != selected) text->gameObject()->SetActive(selected);
}

void CarCusto::SwitchColor(int32_t index) {
  Log::Info("Switch color {} {} {}", index, gameObject()->name(), ToString(pilotType));
  MeshRenderer* body = mesh.get();
  // A refused index changes nothing, neither the saved colour nor the minimap marker; a materialID
  // of -1 has the same effect.
  if (!body || !carDefRef || index < 0 || index >= static_cast<int32_t>(carDefRef->carPaints.size()) ||
      materialID == -1)
    return;
  const int32_t paints = static_cast<int32_t>(carDefRef->carPaints.size());
  switch (pilotType) {
    case PilotType::player:
      currentColor_ = index;
      if (PlayerData::instance && !cpvCarID_.empty()) PlayerData::instance->SetInt(cpvCarID_ + "_COLOR", index);
      break;
    case PilotType::ghost:
      currentColor_ = index;
      break;
    // The remainder wraps the last paint to the first: with 4 paints, index 3 gives (3 + 1) % 4 =
    // 0. With a single paint both cars look alike.
    case PilotType::opponent:
      // The opponent always wears the paint after the player's.
      currentColor_ = (index + 1) % paints;
      break;
    case PilotType::traffic:
      // Traffic ignores the index and keeps currentColor_, which starts at 0.
      break;
  }
  if (materialID >= 0 && materialID < static_cast<int32_t>(body->materials.size())) {
    const CarPaint& paint = carDefRef->GetCarPaint(currentColor_);
    if (pilotType == PilotType::ghost) {
      body->materials[materialID] = ghostMat;
    } else {
      // A live race manager means the car is on the road, so the race version of the paint is used
      // instead of the garage one.
      body->materials[materialID] = RaceSequenceManager::instance ? paint.racePaintMat : paint.garagePaintMat;
    }
  }
  // Only the player writes back. An opponent in the same model reads the same saved entry, so
  // storing from there could replace the player's choice.
  if (pilotType == PilotType::player) {
    if (CarPlayerValues* values = cpvRef()) values->colorIndex = index;
  }
  if (minimapRenderer) SetupMinimap();
}

void CarCusto::SetupMinimap() {
  SpriteRenderer* marker = minimapRenderer.get();
  if (!marker) return;
  const int layer = LayerMask::NameToLayer(kMinimapLayer);
  const bool player = pilotType == PilotType::player;
  if (layer >= 0) marker->gameObject()->SetLayer(layer);
  // The player's marker (3) draws over its border (2), and the border over everyone else's markers
  // (1).
  marker->sortingOrder = player ? kPlayerMarkerOrder : kOtherMarkerOrder;
  if (SpriteRenderer* border = minimapRendererBorder.get()) {
    border->gameObject()->SetActive(player);
    if (layer >= 0) border->gameObject()->SetLayer(layer);
    border->transform()->SetLocalScale(Vector3::one * kBorderScale);
    border->sortingOrder = kBorderOrder;
  }
  // The colour index is checked again because this method is public and can be called without
  // going through SwitchColor.
  if (carDefRef && currentColor_ >= 0 && currentColor_ < static_cast<int32_t>(carDefRef->carPaints.size())) {
    marker->color = carDefRef->carPaints[currentColor_].uiColor;
  }
  marker->transform()->SetLocalScale(Vector3::one * kMarkerScale);
}

void CarCusto::OnPointerUpAsButton() {
  GarageUI* ui = GarageUI::Current();
  // A release that belongs to the interface must not also count as a tap on the car behind it.
  if (!ui || ui->UIElementSelected() || ui->PointerOverUI()) return;
  ui->TapOnCar(this);
}

}  // namespace game
