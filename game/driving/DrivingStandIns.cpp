#include "game/driving/DrivingStandIns.h"

#include "engine/input/Input.h"
#include "engine/input/KeyBindings.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Mathf.h"
#include "engine/vehicle/VehicleSettings.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace game {

using engine::ControllerAxis;
using engine::Input;
using engine::KeyCode;

namespace {

using Action = DrivingStandIns::DrivingAction;
using KeyBinding = engine::KeyBinding<Action>;

// Arrows for one hand, WASD for the other; Space is the big brake pedal.
constexpr KeyBinding kBindings[] = {
    {KeyCode::UpArrow, Action::Throttle},  {KeyCode::W, Action::Throttle},
    {KeyCode::DownArrow, Action::Brake},   {KeyCode::S, Action::Brake},     {KeyCode::Space, Action::Brake},
    {KeyCode::LeftArrow, Action::Left},    {KeyCode::A, Action::Left},
    {KeyCode::RightArrow, Action::Right},  {KeyCode::D, Action::Right},
};

float Pressed(Action action) { return DrivingStandIns::Held(action) ? 1.0f : 0.0f; }

}  // namespace

bool DrivingStandIns::Held(DrivingAction action) {
  return engine::AnyKeyHeld(std::span<const KeyBinding>(kBindings), action);
}

float DrivingStandIns::StickSteer(float stickX) {
  const float magnitude = std::fabs(stickX);
  if (magnitude <= kStickDeadZone) return 0.0f;
  const float scaled = std::min((magnitude - kStickDeadZone) / (1.0f - kStickDeadZone), 1.0f);
  return stickX < 0.0f ? -scaled : scaled;
}

void DrivingStandIns::Read(PlayerControlInputs& controls, float dt) {
  const engine::VehicleSettings& settings = engine::VehicleSettings::Instance();
  const float keys = Pressed(Action::Right) - Pressed(Action::Left);
  const float stick = StickSteer(Input::GetAxis(ControllerAxis::LeftX));
  const float target = engine::Mathf::Clamp(keys + stick, -1.0f, 1.0f);
  const float steer = ramp_.Advance(target, dt, settings.uiButtonSensitivity, settings.uiButtonGravity);
  const float brake = std::max(Pressed(Action::Brake), Input::GetAxis(ControllerAxis::TriggerLeft));
  const float throttle = std::max(Pressed(Action::Throttle), Input::GetAxis(ControllerAxis::TriggerRight));
  controls.steer += steer;
  controls.brake = std::max(controls.brake, brake);
  // As the package's axes for a controller type other than mobile: negative vertical is the brake.
  controls.verticalAxis = throttle - brake;
  controls.horizontalAxis = steer;
  // The throttle the feed leaves to the player once the automatic throttle is off (after the finish).
  if (throttle > 0.0f) controls.throttle = throttle;
}

}  // namespace game
