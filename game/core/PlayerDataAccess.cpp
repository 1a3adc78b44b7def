/*
 * Holds one process-wide pointer that is null until SetCurrent runs; nothing here owns it.
 */
#include "game/core/PlayerDataAccess.h"

namespace game {
namespace {
PlayerDataAccess* current = nullptr;
}  // namespace

PlayerDataAccess* PlayerDataAccess::Current() { return current; }
void PlayerDataAccess::SetCurrent(PlayerDataAccess* access) { current = access; }

}  // namespace game
