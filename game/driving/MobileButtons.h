#pragma once
// The race HUD's driving controls and its buttons' handlers. Each frame it turns touches, tilt and the
// floating wheel into raw brake and steering values and runs the player driver's input feed with them;
// the keyboard and a game controller add theirs as stand-ins. It shows the on-screen buttons during the
// countdown (invisible touch zones once the race is on, lit only while pressed), carries the pause,
// restart, garage and camera buttons' handlers and lowers the rendering quality when the frame rate
// drops.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "game/driving/DrivingStandIns.h"
#include "game/driving/PlayerControlInputs.h"
#include "game/driving/QualityWatch.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {
class Object;
class OnScreenButton;
class Text;
}  // namespace engine

namespace game {

class PlayerData;
class SteeringWheelWidget;

class MobileButtons : public engine::Component {
 public:
  // Control modes the player can choose (the stored "ControlMode").
  static constexpr int32_t kTouchButtons = 1;
  static constexpr int32_t kTilt = 2;
  static constexpr int32_t kSteeringWheel = 3;

  // Held by Ref: a restart destroys the cars between two refills.
  std::vector<engine::Ref<engine::VehiclePhysics>> carControllers;
  engine::Ref<engine::OnScreenButton> brakeButton, leftButton, rightButton;
  engine::Ref<SteeringWheelWidget> steeringWheel;  // optional
  engine::Ref<engine::Object> brakePosition, leftPosition, rightPosition;
  engine::Ref<engine::Text> TapToBrakeText;
  engine::Ref<engine::Object> pauseButton;  // optional

  float gasInput = 0.0f;
  float brakeInput = 0.0f;
  float leftInput = 0.0f;
  float rightInput = 0.0f;
  float steeringWheelInput = 0.0f;
  float gyroInput = 0.0f;
  bool shouldDisplay = false;
  QualityWatch qualityWatch;  // its time since the last check or drop is the design's lastQualityChange

  // The enabled controls of the scene, or none: the car-level keyboard controls leave the feed to them.
  static MobileButtons* live();

  // The raw values handed to the feed in the last frame (touch, tilt, wheel and the stand-ins).
  const PlayerControlInputs& controls() const { return controls_; }

  // Stores "ControlMode" through the player data; nothing when there is no player data.
  void SetControlMode(int controlIndex);
  // Resumes the race and clears both of the fader's dims.
  void Unpause();
  void TogglePause();
  void Pause();
  // Time at its normal pace, then the garage through the fader.
  void BackToGarage();
  void ReloadRace();
  // The camera button: the next of the player's three views (near chase, far chase, hood).
  void ChangeCamera();
  // Does nothing (bound to widgets of another set-up).
  void HideEverything() {}
  void ChangeController(int) {}

  // Countdown: the buttons at home, visible, with the hint. Drive: invisible until pressed, no hint.
  void DisplayButtons();
  void HideButtons();

  // Touch zones of one frame: the buttons' pressed flags from the touches, then the raw values.
  void ReadTouchZones();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void RefreshCars();
  // The stored "ControlMode", read again only when the player data has changed since.
  int32_t ControlMode();
  void ShowButtons(int32_t controlMode);
  void PaintButtons(int32_t controlMode);

  PlayerControlInputs controls_;
  DrivingStandIns standIns_;
  engine::CallbackId spawnSubscription_ = 0;
  engine::CallbackId countdownSubscription_ = 0;
  engine::CallbackId driveSubscription_ = 0;
  bool hooked_ = false;
  struct KnownControlMode {
    const PlayerData* data = nullptr;
    std::uint64_t revision = 0;
    int32_t mode = 0;
  };
  std::optional<KnownControlMode> controlMode_;
};

}  // namespace game
