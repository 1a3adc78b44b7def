#pragma once
// The player's way back to the road: a player's car that has been in trouble for the AI's stall time
// (its driver in recovery: wrong way, stalled, or lying on its roof) is put back on its lane in the
// middle of its section, facing along the road, at a standstill, as the AI resets its own cars. Not in
// the first seconds of a race, when every car is still slow.
#include "engine/core/Component.h"

namespace game {

class PlayerCarController;

class PlayerCarReset : public engine::Component {
 public:
  static constexpr float kStallTime = 2.5f;        // seconds in trouble before the reset, as the AI
  static constexpr float kRaceStartGrace = 5.0f;   // seconds of race clock before any reset
  static constexpr float kUpsideDownUp = 0.3f;     // the car's up direction below this height is on its roof

  float stuckTime = 0.0f;
  int resets = 0;

  // In trouble this step: the driver in recovery, or the car on its side or roof.
  static bool InTrouble(const PlayerCarController& driver);
  // Puts the car back on its lane between its two interfaces; false when the driver tracks nothing.
  bool ResetOntoLane();

  void FixedUpdate() override;
};

}  // namespace game
