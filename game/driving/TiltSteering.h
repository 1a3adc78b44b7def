#pragma once
// Steering from the device's tilt: the sideways acceleration (in g) times the tilt sensitivity. A
// phone held still in the hand trembles by a degree or two, so readings within the dead zone steer
// nothing; a steep tilt steers no harder than a full lock.
namespace game {

inline constexpr float kTiltDeadZone = 0.03f;  // g, about 1.7 degrees of tilt

float TiltSteering(float accelerationX, float tiltSensitivity);

}  // namespace game
