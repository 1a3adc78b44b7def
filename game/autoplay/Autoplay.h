#pragma once
// The scripted session of `corsavia --autoplay`: from the garage it selects a car and one of its
// RACE challenges, launches it, waits for the loading screen's invitation, touches the screen, and
// once the countdown runs checks that the player's car and the opponent stand on the road at their
// spawn interfaces. Every step is logged; the session ends the program when it is done, or when a
// step does not happen in time (then it counts as failed).
#include "engine/core/Component.h"

#include <functional>

namespace game {

class Autoplay : public engine::Component {
 public:
  static constexpr float kStepTimeout = 30.0f;      // seconds of game time per step
  static constexpr float kSettleTime = 1.0f;        // into the countdown before the cars are checked
  static constexpr const char* kPreferredCar = "ALDA";

  // Makes the session's object (kept across scene loads) and starts it.
  static Autoplay* Begin();
  // False once a step failed; true while running and after a good end.
  static bool succeeded();

  void Start() override;

 private:
  engine::Routine Play();
  engine::Routine WaitFor(const char* what, std::function<bool()> condition);
  void Fail(const char* what);
  bool CheckCarsOnRoad();

  bool failed_ = false;
};

}  // namespace game
