/*
 * Redraws one paint button from the selected car and the player's unlocks, polled every frame.
 * Update tests the index against the region's unlocks, then against the car's paints, and only
 * past both does it read the lock state and compare it with the last one stored. That comparison
 * starts the pulse, so wasLocked and seen_ must be written after it.
 */
#include "game/garage/ColorPicker.h"

#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/CarDefinition.h"
#include "game/core/PlayerData.h"
#include "game/garage/CarCusto.h"
#include "game/garage/GameManager.h"

namespace game {
using namespace engine;

namespace {
void Enable(Component* component, bool on) {
  if (component) component->SetEnabled(on);
}
}  // namespace

void ColorPicker::Awake() { button_ = GetComponent<Button>(); }

void ColorPicker::Update() {
  CarCusto* car = GameManager::instance ? GameManager::instance->SelectedCar() : nullptr;
  PlayerData* data = PlayerData::instance;
  if (!car || !car->playable || !car->carDefRef || !data) return;
  const auto& unlocks = data->gParams().unlocks;
  if (colorIndex >= static_cast<int32_t>(unlocks.size())) {
    if (locked) locked->SetActive(true);
    if (price) price->text = "???";
    if (button_) button_->interactable = false;
    return;
  }
  const auto& paints = car->carDefRef->carPaints;
  if (colorIndex >= static_cast<int32_t>(paints.size())) {
    Enable(color.get(), false);
    Enable(button_.get(), false);
    Enable(price.get(), false);
    Enable(effect.get(), false);
    Enable(highlight.get(), false);
    if (locked) locked->SetActive(false);
    return;
  }
  // Undoes the switching off above when the player moves from a car with fewer paints to one that
  // has this paint.
  Enable(color.get(), true);
  Enable(button_.get(), true);
  Enable(price.get(), true);
  Enable(effect.get(), true);
  const bool isLocked = !data->IsIDUnlocked(unlocks[colorIndex].unlockID);
  if (locked) locked->SetActive(isLocked);
  if (button_) button_->interactable = !isLocked;
  if (color) color->color = paints[colorIndex].uiColor;
  if (price) price->text = std::to_string(unlocks[colorIndex].totalPointsToUnlock);
  // The first frame only learns the state: a paint open before the garage was shown does not pulse.
  if (seen_ && wasLocked && !isLocked && highlight) {
    Enable(highlight.get(), true);
    Tweens::Fade(highlight.get(), kPulseAlpha, kPulseTime).SetLoops(kPulseLoops, LoopType::Yoyo);
    ++pulses_;
  }
  wasLocked = isLocked;
  seen_ = true;
}

}  // namespace game
