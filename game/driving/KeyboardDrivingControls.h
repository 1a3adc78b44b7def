#pragma once
// The desktop player's driving controls, on the player's car. Each frame of the race (DRIVE and after)
// the held keys become the raw control values of the player driver's input feed, filled the way the
// touch controls fill theirs, so the automatic throttle, the control rules and the assists act on a
// keyboard player exactly as on a touch-screen one:
//
//   Left / A, Right / D    steer (the touch controls' right - left; a keyboard has no wheel, no tilt)
//   Down / S, Space        brake
//   Up / W                 throttle, as the package's vertical axis (Down / S / Space its other
//                          end): read only for a controller type other than mobile, and only where
//                          the automatic throttle leaves the throttle to the player; during a race the
//                          car accelerates by itself
//   Escape                 pause and resume while driving
//
// The race launch adds it only to a car the player drives, not to one the AI drives for the player.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/driving/PlayerControlInputs.h"

namespace engine {
class VehiclePhysics;
}

namespace game {

class KeyboardDrivingControls : public engine::Component {
 public:
  enum class DrivingAction { Throttle, Brake, Left, Right };

  // The raw values handed to the feed in the last frame; the feed keeps its throttle here between frames.
  const PlayerControlInputs& controls() const { return controls_; }

  // The raw values of the keys held this frame (every field but the feed's own throttle).
  static void ReadKeys(PlayerControlInputs& controls);
  // Any key bound to `action` is held.
  static bool Held(DrivingAction action);

  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::VehiclePhysics> car_;
  PlayerControlInputs controls_;
};

}  // namespace game
