/*
 * Travel strictly above kTapSlop between press and release counts as a drag and ends there; a tap
 * moves the camera only while a GarageUI exists and reports nothing selected, open or under the
 * pointer.
 */
#include "game/garage/UnlockableCar.h"

#include "game/garage/GameManager.h"
#include "game/garage/GarageUI.h"

namespace game {
using namespace engine;

void UnlockableCar::OnPointerDown(const Vector2& position) {
  downPosition_ = position;
  dragging_ = false;
}

void UnlockableCar::OnPointerUp(const Vector2& position) {
  dragging_ = (position - downPosition_).magnitude() > kTapSlop;
  if (dragging_) return;
  GarageUI* ui = GarageUI::Current();
  if (!ui || ui->UIElementSelected() || ui->HelpOrSettingsShown() || ui->PointerOverUI()) return;
  if (GameManager::instance) GameManager::instance->SetCameraTarget(transform());
}

}  // namespace game
