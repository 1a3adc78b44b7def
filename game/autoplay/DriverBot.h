#pragma once
// A small robot player for the autoplay session: it looks down the road ahead of the player's car and
// drives it through the game's real controls, as a person would, by sending synthetic input through
// the input system: touches on the touch zones, tilt readings plus a touch to brake, a thumb on the
// floating steering wheel plus a touch to brake, or key presses.
// The automatic throttle, the control rules and the assists then act on it exactly as on a player.
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

#include <cstdint>
#include <string>

namespace engine {
class VehiclePhysics;
}

namespace game {

class PlayerCarController;

class DriverBot : public engine::Component {
 public:
  enum class Controls { Touch, Tilt, Wheel, Keys };

  static constexpr float kSteerDeadBand = 0.12f;  // demands this small are left alone (touch, keys)
  static constexpr float kFullLockAngle = 25.0f;  // degrees off the aim that ask for a full lock

  static constexpr float kThumbTurnPerFrame = 12.0f;  // degrees the thumb goes round the wheel at most

  // "touch", "tilt", "wheel" or "keys"; false for anything else.
  static bool Parse(const std::string& name, Controls& controls);
  // The stored control mode the bot plays in.
  static int32_t ControlModeFor(Controls controls);

  Controls controls = Controls::Touch;

  // The steering asked for (-1 .. 1) to head from `heading` (flat, unit) to `toAim`.
  static float SteerDemand(const engine::Vector3& heading, const engine::Vector3& toAim);
  // Where the thumb goes round the wheel next (degrees from the top, positive to the right): on from
  // `thumb` towards the wheel angle wanted by the gap between it and the angle the wheel shows, by at
  // most kThumbTurnPerFrame, and never past `reach` either way. The wheel turns by the thumb's
  // movement only outside its centre dead zone, so the thumb is steered by what the wheel shows.
  static float NextThumbAngle(float thumb, float wanted, float shown, float reach);

  void Update() override;
  void OnDisable() override;

 private:
  // The aim on the road ahead and the lowest lane speed up to it; false while the car tracks nothing.
  bool LookAhead(const PlayerCarController& driver, float speed, engine::Vector3& aim, float& slowest) const;
  void Touch(int finger, bool down, engine::Vector2 at);
  void Key(int which, bool down);
  void Wheel(float demand);
  void Release();

  // Fingers and keys the bot holds: steering left (the wheel's thumb too), steering right, brake.
  bool fingerDown_[3] = {false, false, false};
  engine::Vector2 fingerAt_[3];
  engine::Vector2 wheelGrip_;  // where the thumb came down on the wheel's rim, at its top
  float thumbAngle_ = 0.0f;
  bool keyDown_[3] = {false, false, false};
  float tilt_ = 0.0f;
};

}  // namespace game
