#pragma once
// The raw control values the mobile controls (or a keyboard) gather for the input feed of one frame.
namespace game {

struct PlayerControlInputs {
  float brake = 0.0f;     // B, 0..1
  float steer = 0.0f;     // S = right - left + wheel + tilt
  float throttle = 0.0f;  // G, kept from frame to frame: the automatic throttle works on it
  // The package's vertical and horizontal input axes, for a controller type other than mobile.
  float verticalAxis = 0.0f;
  float horizontalAxis = 0.0f;
};

}  // namespace game
