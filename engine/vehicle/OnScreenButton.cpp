/*
 * Ramps the button's value once a frame, taking each rate from the button itself or, when that is
 * negative, from the shared settings.
 */
#include "engine/vehicle/OnScreenButton.h"

#include "engine/core/Time.h"
#include "engine/vehicle/VehicleSettings.h"

#include <algorithm>

namespace engine {

void OnScreenButton::Advance(float dt) {
  const VehicleSettings& settings = VehicleSettings::Instance();
  const float rise = sensitivity >= 0.0f ? sensitivity : settings.uiButtonSensitivity;
  const float fall = gravity >= 0.0f ? gravity : settings.uiButtonGravity;
  // At a sensitivity of 5 and dt 0.02 a press adds 0.1 a frame.
  value_ = std::clamp(pressed ? value_ + dt * rise : value_ - dt * fall, 0.0f, 1.0f);
}

void OnScreenButton::Update() { Advance(Time::deltaTime()); }

}  // namespace engine
