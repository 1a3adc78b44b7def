#pragma once
// What the player data asks of the rest of the game: the garage manager's car list and its
// validation of a granted car, the race's outcome, a developer switch, the loading screen and the
// vehicle package's control settings. The scene that creates the player data wires these; an unset
// link reads as "nothing there" (no cars, no win, switch off, no loading screen) and a call through
// it does nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace game {

struct CarDefinition;

enum class VehicleControllerType { Mobile, Keyboard };

struct PlayerDataLinks {
  // GameManager.validCarDef: every car of the game, in display and load order.
  std::function<std::vector<const CarDefinition*>()> validCarDefinitions;
  // GameManager: carScanned := carID, then ValidateCarScanned(anchorIndex).
  std::function<void(const std::string& carID, int32_t anchorIndex)> validateCarScanned;
  // RaceSequenceManager.playerVictory of the race whose result is being recorded.
  std::function<bool()> playerVictory;
  // The developer option alwaysCreateGhost.
  std::function<bool()> alwaysCreateGhost;
  // Whether a loading screen is present.
  std::function<bool()> loadingScreenPresent;
  // The vehicle package's settings: controller type and mobile controller (1 touch buttons, 2 tilt,
  // 3 steering wheel, 4 joystick).
  std::function<void(VehicleControllerType)> setControllerType;
  std::function<void(int32_t)> setMobileControllerType;
  // Running inside the authoring tools rather than on a device: the keyboard drives.
  bool inEditor = false;
};

}  // namespace game
