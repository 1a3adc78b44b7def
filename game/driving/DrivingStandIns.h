#pragma once
// A desktop's stand-ins for the touch controls: the keyboard and a game controller, read into the raw
// control values the touch controls fill, so the automatic throttle, the control rules and the assists
// act on them exactly as on a touch-screen player's:
//
//   Left / A, Right / D, left stick   steer, eased in and out (SteeringRamp) like the steering buttons
//   Down / S, Space, left trigger     brake
//   Up / W, right trigger             throttle, as the package's vertical axis and the feed's own
//                                     throttle: read only where the automatic throttle leaves the
//                                     throttle to the player; during a race the car accelerates by itself
#include "game/driving/PlayerControlInputs.h"
#include "game/driving/SteeringRamp.h"

namespace game {

class DrivingStandIns {
 public:
  enum class DrivingAction { Throttle, Brake, Left, Right };
  static constexpr float kStickDeadZone = 0.15f;

  // Any key bound to `action` is held.
  static bool Held(DrivingAction action);
  // The stick's steering with its dead zone taken out (the rest scaled back to -1 .. 1).
  static float StickSteer(float stickX);

  // Adds this frame's keys and controller, after `dt` seconds, to `controls`: the steering is added to
  // what the touch controls gave, the brake is the harder of the two. The axes are the stand-ins' own.
  void Read(PlayerControlInputs& controls, float dt);
  float steer() const { return ramp_.value(); }

 private:
  SteeringRamp ramp_;
};

}  // namespace game
