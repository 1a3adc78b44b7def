#pragma once
// The desktop player's driving controls on the player's car: the keyboard and a game controller (see
// DrivingStandIns.h) fed to the player driver each frame of the race (DRIVE and after), and Escape to
// pause and resume while driving. In a race scene the HUD's driving controls read the same stand-ins
// together with the touches and feed the car themselves; these then only keep the pause key, so the
// car is fed once a frame. The race launch adds it only to a car the player drives, not to one the AI
// drives for the player.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/driving/DrivingStandIns.h"
#include "game/driving/PlayerControlInputs.h"

namespace engine {
class VehiclePhysics;
}

namespace game {

class KeyboardDrivingControls : public engine::Component {
 public:
  // The raw values handed to the feed in the last frame; the feed keeps its throttle here between frames.
  const PlayerControlInputs& controls() const { return controls_; }

  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::VehiclePhysics> car_;
  DrivingStandIns standIns_;
  PlayerControlInputs controls_;
};

}  // namespace game
