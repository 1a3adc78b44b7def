#include "game/driving/KeyboardDrivingControls.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "game/driving/ControlsConfig.h"
#include "game/driving/DrivingContext.h"
#include "game/driving/MobileButtons.h"
#include "game/driving/PlayerCarController.h"
#include "game/race/RaceSequenceManager.h"

namespace game {

using engine::Input;
using engine::KeyCode;

namespace {
constexpr KeyCode kPauseKey = KeyCode::Escape;
}  // namespace

void KeyboardDrivingControls::Awake() { car_ = GetComponent<engine::VehiclePhysics>(); }

void KeyboardDrivingControls::Update() {
  RaceSequenceManager* sequence = DrivingContext::Sequence();
  if (sequence && sequence->current() < RaceSequence::DRIVE) return;
  // The HUD's pause button's path; only while driving, so the countdown's own pause (the control
  // choice) is never lifted from here.
  if (sequence && sequence->current() == RaceSequence::DRIVE && Input::GetKeyDown(kPauseKey)) {
    // The settings panel opened from the pause menu closes first, back to the menu, as in the garage.
    if (ControlsConfig* settings = ControlsConfig::ShownPanel()) {
      settings->ClosePanel();
    } else {
      sequence->TogglePause();
    }
  }
  if (!car_ || MobileButtons::live()) return;
  // Raw values of this frame alone, but the feed's throttle carried on.
  const float throttle = controls_.throttle;
  controls_ = PlayerControlInputs{};
  controls_.throttle = throttle;
  standIns_.Read(controls_, engine::Time::deltaTime());
  PlayerCarController::UpdateVehicleFeed({car_.get()}, controls_);
}

}  // namespace game
