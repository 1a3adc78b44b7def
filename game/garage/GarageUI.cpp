/*
 * Keeps one plain pointer to the current screens, without owning them.
 */
#include "game/garage/GarageUI.h"

namespace game {
namespace {
GarageUI* gGarageUI = nullptr;
}

GarageUI* GarageUI::Current() { return gGarageUI; }
void GarageUI::SetCurrent(GarageUI* ui) { gGarageUI = ui; }

}  // namespace game
