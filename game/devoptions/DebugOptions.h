#pragma once
// The developer options: switches and tuning values that play code reads, shown in the debug panel in
// developer mode. One shared object for the whole run; its values are not saved. The panel's
// operations and cheats come with the developer options panel.
namespace game {

struct DebugOptions {
  bool allChallengesUnlocked = false;
  bool playerIsAi = false;  // the AI drives the player's car
  bool alwaysCreateGhost = false;
  float UnloadingMargin = 100.0f;         // metres
  float LoadingBehindDistance = 100.0f;   // metres
  float LoadingForwardDistance = 200.0f;  // metres

  static DebugOptions& Current() {
    static DebugOptions options;
    return options;
  }
};

}  // namespace game
