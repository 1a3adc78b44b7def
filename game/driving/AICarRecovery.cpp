// The AI's way out of trouble: entering recovery when sideways, wrong way or stalled, hard steering
// at a low target speed while in it, and a reset onto the road when that takes too long.
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "game/driving/AICarController.h"
#include "game/driving/DrivingContext.h"
#include "game/race/RaceSequenceManager.h"
#include "game/track/RaceTrackManager.h"

#include <algorithm>

namespace game {

using engine::Mathf;
using engine::Vector3;

namespace {
constexpr float kSidewaysFrom = 75.0f, kSidewaysTo = 105.0f, kBackOnLine = 55.0f;  // degrees
}

// Inline: used only by the recovery checks below, for every car every step.
inline float AICarController::HeadingDot() const {
  return Vector3::Dot(_velocityVector2D.normalized(), _currentTargetLook2D);
}

inline float AICarController::StallSpeed() const {
  const float stall = 0.25f * SlowerInterfaceSpeed();
  return _laneInfo.CarCount > 0 ? std::min(stall, 0.25f * _laneInfo.CarSpeedSum / _laneInfo.CarCount) : stall;
}

inline float AICarController::SlowerInterfaceSpeed() const {
  return std::min(_currentTarget->GetRaceLineNode(0) ? _currentTarget->GetRaceLineNode(0)->speed() : 0.0f,
                  _previousTarget->GetRaceLineNode(0) ? _previousTarget->GetRaceLineNode(0)->speed() : 0.0f);
}

// Far from the bound the unnormalised product decides (no root or division, every car every step):
// over the speed it is the normalised one within a few float roundings, far inside the margin from
// nine hundredths to a tenth. The look is a unit vector or zero.
inline bool AICarController::DrivesWrongWay() const {
  const float raw = Vector3::Dot(_velocityVector2D, _currentTargetLook2D);
  if (raw >= 0.0f || raw * raw < 0.0081f * _velocityVector2D.sqrMagnitude()) return false;
  return HeadingDot() <= -0.1f;
}

// The stall speed is the lower of the interfaces' quarter and the cars' one, so a car above the
// interfaces' quarter is above it, without the mean's division.
inline bool AICarController::Stalled() const {
  if (_currentSpeed > 0.25f * SlowerInterfaceSpeed()) return false;
  return _currentSpeed <= StallSpeed();
}

void AICarController::RecoveryChecks(float angle) {
  if (NavMode != RaceDriverNavigationMode::Recovery) {
    RaceSequenceManager* sequence = DrivingContext::Sequence();
    const float raceTimer = sequence ? sequence->raceTimer : 0.0f;
    if (raceTimer > 5.0f && !assist) {
      const bool sideways = angle > kSidewaysFrom && angle < kSidewaysTo;
      if (sideways || (!reverseDirection && DrivesWrongWay()) ||
          (NavMode != RaceDriverNavigationMode::SpeedAveraging && Stalled())) {
        NavMode = RaceDriverNavigationMode::Recovery;
        _crashTimer = 0.0f;
      }
    }
    return;
  }
  if (!assist && angle < kBackOnLine && HeadingDot() >= 0.0f && _currentSpeed > StallSpeed()) {
    NavMode = RaceDriverNavigationMode::LineFollowing;
    _crashTimer = 0.0f;
  }
  _crashTimer += engine::Time::fixedDeltaTime();
  if (_crashTimer > 2.5f && !_resettingCar) StartRoutine(ResetCar());
}

float AICarController::RecoverySteer(float lock) const {
  if (_recoveryDriveMode == RaceDriverRecoveryDriveMode::Reverse) return -Mathf::Clamp(5.0f * lock, -1.0f, 1.0f);
  return Mathf::Clamp(lock, -1.0f, 1.0f);
}

float AICarController::RecoveryThrottle(float k) {
  if (_recoveryDriveMode == RaceDriverRecoveryDriveMode::Reverse) {
    _targetSpeed = 30.0f;
    return -CalculateIdealThrottle(0.0f, 30.0f);
  }
  _targetSpeed = std::max((1.0f - k) * 50.0f, 10.0f);
  return CalculateIdealThrottle(_currentSpeed, _targetSpeed);
}

engine::Routine AICarController::ResetCar() {
  engine::Log::Info("Resetting car ...");
  _resettingCar = true;
  float timer = 0.0f;
  const float timeout = engine::Random::Default().Value();
  // Nothing registers interests in this game, so the wait ends at once.
  while (HasInterests() && timer < timeout) {
    co_await engine::NextFrame();
    timer += engine::Time::deltaTime();
  }
  if (_trackManager && _trackManager->GetInterfaceCount() > 0) {
    const int i = GetCurrentTarget();
    const int n = _trackManager->GetInterfaceCount();
    const int j = (i == 0 ? n : i) - 1;
    const RaceTrackManager_TrackInterface* a = _trackManager->GetInterface(j);
    const RaceTrackManager_TrackInterface* b = _trackManager->GetInterface(i);
    if (a && b && a->GetRaceLineNode(0) && b->GetRaceLineNode(0)) {
      const Vector3 mid = (a->GetRaceLineNode(0)->position() + b->GetRaceLineNode(0)->position()) * 0.5f;
      transform()->SetPositionAndRotation(mid + Vector3(0.0f, 0.2f, 0.0f), _trackManager->GetTrackSectionRotation(i));
    }
  }
  _resettingCar = false;
  _crashTimer = 0.0f;
  NavMode = RaceDriverNavigationMode::LineFollowing;
}

}  // namespace game
