#include "game/driving/KeyboardDrivingControls.h"

#include "engine/input/Input.h"
#include "engine/input/KeyBindings.h"
#include "engine/input/KeyCode.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "game/driving/DrivingContext.h"
#include "game/driving/PlayerCarController.h"
#include "game/race/RaceSequenceManager.h"

#include <vector>

namespace game {

using engine::Input;
using engine::KeyCode;

namespace {

using Action = KeyboardDrivingControls::DrivingAction;
using KeyBinding = engine::KeyBinding<Action>;

// Arrows for one hand, WASD for the other; Space is the big brake pedal.
constexpr KeyBinding kBindings[] = {
    {KeyCode::UpArrow, Action::Throttle},  {KeyCode::W, Action::Throttle},
    {KeyCode::DownArrow, Action::Brake},   {KeyCode::S, Action::Brake},     {KeyCode::Space, Action::Brake},
    {KeyCode::LeftArrow, Action::Left},    {KeyCode::A, Action::Left},
    {KeyCode::RightArrow, Action::Right},  {KeyCode::D, Action::Right},
};

constexpr KeyCode kPauseKey = KeyCode::Escape;

float Pressed(Action action) { return KeyboardDrivingControls::Held(action) ? 1.0f : 0.0f; }

}  // namespace

bool KeyboardDrivingControls::Held(DrivingAction action) {
  return engine::AnyKeyHeld(std::span<const KeyBinding>(kBindings), action);
}

void KeyboardDrivingControls::ReadKeys(PlayerControlInputs& controls) {
  const float steer = Pressed(Action::Right) - Pressed(Action::Left);
  // As the touch controls' brake button and right - left buttons; their wheel and tilt read neutral.
  controls.brake = Pressed(Action::Brake);
  controls.steer = steer;
  // As the package's axes for a controller type other than mobile: negative vertical is the brake.
  controls.verticalAxis = Pressed(Action::Throttle) - Pressed(Action::Brake);
  controls.horizontalAxis = steer;
}

void KeyboardDrivingControls::Awake() { car_ = GetComponent<engine::VehiclePhysics>(); }

void KeyboardDrivingControls::Update() {
  RaceSequenceManager* sequence = DrivingContext::Sequence();
  if (sequence && sequence->current() < RaceSequence::DRIVE) return;
  // The HUD's pause button's path; only while driving, so the countdown's own pause (the control
  // choice) is never lifted from here.
  if (sequence && sequence->current() == RaceSequence::DRIVE && Input::GetKeyDown(kPauseKey)) sequence->TogglePause();
  if (!car_) return;
  ReadKeys(controls_);
  PlayerCarController::UpdateVehicleFeed({car_.get()}, controls_);
}

}  // namespace game
