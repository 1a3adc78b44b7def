#pragma once
// The vehicle package's settings, one set per Engine (fresh defaults in each). Game code writes them
// from its stored choices; the cars, controls and dashboard read them.
#include <string>

namespace engine {

enum class ControllerType { Keyboard = 0, Mobile = 1 };
// Which on-screen controls a mobile player uses.
enum class MobileController { TouchButtons = 1, Tilt = 2, SteeringWheel = 3, Joystick = 4 };
enum class SpeedUnit { KMH = 0, MPH = 1 };

struct VehicleSettings {
  ControllerType controllerType = ControllerType::Mobile;
  MobileController mobileController = MobileController::Tilt;
  bool autoReverse = false;
  SpeedUnit units = SpeedUnit::KMH;
  // On-screen buttons: how fast a held button's value rises and a released one's falls, per second.
  float uiButtonSensitivity = 3.0f;
  float uiButtonGravity = 5.0f;
  float tiltSensitivity = 2.5f;
  std::string verticalInput = "Vertical";
  std::string horizontalInput = "Horizontal";

  // The present Engine's settings (a shared fallback without an Engine).
  static VehicleSettings& Instance();
};

}  // namespace engine
