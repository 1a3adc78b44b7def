/*
 * Turns a dial's needle by the engine speed of the active player vehicle. Start looks the vehicle
 * up once, then moves and restyles the HUD's own labels instead of making new ones; Update sets
 * the needle from NeedleAngle each frame.
 */
#include "game/race/NeedleRotation.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "engine/vehicle/VehicleSettings.h"
#include "game/race/RaceSequenceManager.h"
#include "game/race/RacingHudDisplay.h"

namespace game {

using engine::Mathf;

float NeedleRotation::NeedleAngle(float engineRpm, float minAngle, float maxAngle, float minRpm, float maxRpm) {
  // An empty range would divide by zero. With the default fields, 2000 rpm is a quarter of the way
  // from 120 to -120, which gives 60 degrees.
  if (maxRpm == minRpm) return minAngle;
  return Mathf::Lerp(minAngle, maxAngle, (engineRpm - minRpm) / (maxRpm - minRpm));
}

namespace {
void MoveOnto(engine::Object* widget, engine::Object* place) {
  if (!widget || !place) return;
  auto* rect = widget->GetComponent<engine::RectTransform>();
  auto* target = place->GetComponent<engine::RectTransform>();
  if (rect && target) rect->SetPosition(target->position());
}

// An empty font name keeps the text's own font; the size is set either way.
void Restyle(engine::Text* text, const std::string& font, int size) {
  if (!text) return;
  if (!font.empty()) text->font = font;
  text->fontSize = size;
}
}  // namespace

void NeedleRotation::Start() {
  vehicle_ = engine::VehicleSceneManager::Instance().activePlayerVehicle();
  if (RacingHudDisplay* hud = RaceSequenceManager::Hud()) {
    if (!hud->KMHLabel.empty() && hud->KMHLabel[0]) {
      // Moving the first digit's parent carries the digits under it along together, so their
      // spacing stays.
      engine::Transform* digits = hud->KMHLabel[0]->transform()->parent();
      if (digits) MoveOnto(digits->gameObject(), KMHPos.get());
    }
    for (const auto& digit : hud->KMHLabel) Restyle(digit.get(), customFont, speedSize);
    if (hud->GearLabel) {
      MoveOnto(hud->GearLabel->gameObject(), GearPos.get());
      Restyle(hud->GearLabel.get(), customFont, gearSize);
    }
  }
  if (KMHtext) KMHtext->text = engine::VehicleSettings::Instance().units == engine::SpeedUnit::MPH ? "MPH" : "km/h";
}

void NeedleRotation::Update() {
  // Without a vehicle the component removes itself, and returns at once because vehicle_ is read
  // below.
  if (!vehicle_) {
    engine::Object::Destroy(this);
    return;
  }
  if (!needle) return;
  const float angle = NeedleAngle(vehicle_->engineRPM(), minAngle, maxAngle, minEngineRotation, maxEngineRotation);
  needle->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, angle));
}

}  // namespace game
