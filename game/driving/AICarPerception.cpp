// The AI's perception: its trigger volumes, the lane-speed record they fill, the lane decisions and
// speed averaging taken from it, and the rubber band against the player.
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "game/devoptions/DebugOptions.h"
#include "game/driving/AICarController.h"
#include "game/driving/CarBoxTrigger.h"
#include "game/driving/CarLongRangeTrigger.h"
#include "game/driving/CarSphereTrigger.h"
#include "game/driving/PlayerCarController.h"
#include "game/track/RaceTrackManager.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vector3;

void AICarController::BuildTriggers() {
  const std::string layer = "Car Trigger";
  if (buildBoxVolumes) {
    BuildTriggerObject("Front AI Trigger", layer, true, "CarBoxTrigger", _frontTriggerCenter, _frontTriggerSize,
                       ThreatRegion::Front);
    BuildTriggerObject("Left AI Trigger", layer, true, "CarBoxTrigger", _leftTriggerCenter, _leftTriggerSize,
                       ThreatRegion::Left);
    BuildTriggerObject("Right AI Trigger", layer, true, "CarBoxTrigger", _rightTriggerCenter, _rightTriggerSize,
                       ThreatRegion::Right);
  }
  BuildTriggerObject("Long Range AI Trigger", layer, true, "CarLongRangeTrigger", _longRangeTriggerCenter,
                     _longRangeTriggerSize, ThreatRegion::LongRange);
  // Only the x of the size is used here, as the radius, so the sphere reaches 200 units in every
  // direction.
  BuildTriggerObject("Sphere Trigger", layer, true, "CarSphereTrigger", Vector3::zero, Vector3(200, 200, 200),
                     ThreatRegion::Sphere);
}

// The script name selects both the collider's shape and the component that reports for it. A name
// matching none of the three yields an object with neither, which is still returned.
engine::Object* AICarController::BuildTriggerObject(const std::string& objectName, const std::string& objectLayer,
                                                    bool objectEnabled, const std::string& triggerScript,
                                                    const Vector3& center, const Vector3& size,
                                                    ThreatRegion threatRegion) {
  engine::Object* o = MakeVolumeObject(objectName);
  // A negative result of the layer lookup is raised to layer 0.
  o->SetLayer(std::max(engine::LayerMask::NameToLayer(objectLayer), 0));
  if (triggerScript == "CarSphereTrigger") {
    auto* sphere = o->AddComponent<engine::SphereCollider>();
    sphere->SetIsTrigger(true);
    sphere->SetCenter(center);
    sphere->SetRadius(size.x);
    sphere->SetEnabled(objectEnabled);
  } else if (triggerScript == "CarBoxTrigger" || triggerScript == "CarLongRangeTrigger") {
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetCenter(center);
    box->SetSize(size);
  }
  CarTriggerBase* script = nullptr;
  if (triggerScript == "CarBoxTrigger") script = o->AddComponent<CarBoxTrigger>();
  else if (triggerScript == "CarLongRangeTrigger") script = o->AddComponent<CarLongRangeTrigger>();
  else if (triggerScript == "CarSphereTrigger") script = o->AddComponent<CarSphereTrigger>();
  if (script) script->ColliderRegion = threatRegion;
  o->SetActive(objectEnabled);
  return o;
}

// A driver the race launch removes takes its volumes with it: they would only report to nobody, or
// repeat what the remaining driver's own volumes report.
void AICarController::OnDestroy() { DestroyVolumes(); }

// Recovery is sticky: a request made from outside is dropped while it lasts. Only RecoveryChecks
// and ResetCar, which write NavMode directly, end it.
void AICarController::SetNavigationMode(RaceDriverNavigationMode navMode) {
  if (NavMode != RaceDriverNavigationMode::Recovery) NavMode = navMode;
}

// Adds one reported car to _laneInfo, which NavigationGI reads and then clears, so the record
// covers the reports since the last step. An object lacking either a vehicle or a driver is
// ignored.
void AICarController::RegisterLaneSpeed(engine::Object* other) {
  if (!other) return;
  engine::VehiclePhysics* vehicle = other->GetComponent<engine::VehiclePhysics>();
  AbstractCarController* driver = other->GetComponent<AbstractCarController>();
  if (!vehicle || !driver) return;
  driver = driver->trueController();
  const int lane = driver->GetCurrentRaceLine();
  const engine::Rigidbody* body = vehicle->rigidbody();
  const Vector3 velocity = body ? body->velocity() : Vector3::zero;
  // Speed along this car's own heading, floored at zero: a car going the same way at 20 is
  // recorded as 72, an oncoming one as 0.
  const float s = std::max(Vector3::Dot(transform()->forward(), velocity) * 3.6f, 0.0f);
  const float d = Vector3::Distance(transform()->position(), other->transform()->position());
  // The mean takes in near cars whatever their lane, even one whose lane number has no slot below.
  if (d < 200.0f) {
    ++_laneInfo.CarCount;
    _laneInfo.CarSpeedSum += s;
  }
  // Each lane keeps its nearest car only, so a farther one reported later changes nothing there.
  if (lane >= 0 && lane < 5 && d < _laneInfo.Distance[lane]) {
    _laneInfo.Distance[lane] = d;
    _laneInfo.Speed[lane] = s;
  }
}

// Can only lower the target speed. Recorded speeds of 72 and 36 average 54: a target of 80 drops
// to 54, one of 40 stays. NavigationGI sets the mode back to line following at the end of a step,
// so averaging must be requested again for the next. The count test also keeps the division from
// zero.
void AICarController::ApplySpeedAveraging() {
  if (NavMode != RaceDriverNavigationMode::SpeedAveraging || _laneInfo.CarCount <= 0) return;
  const float mean = _laneInfo.CarSpeedSum / _laneInfo.CarCount;
  if (_targetSpeed > mean) _targetSpeed = std::max(mean, 0.0f);
}

void AICarController::ConsiderMergeLaneChange() {
  // The counter starts at -500 and gains one per step, so an opponent makes no merge change in its
  // first 500 steps. The interpolator test lets a running lane change finish first.
  if (!_mergeInProgress || _laneChangeDecisionCounter <= 0 || _laneChangeInterpolator < _laneChangeDuration ||
      !isOpponent) {
    return;
  }
  const int l = _trackManager->GetNextLeftRaceLineNode(_currentInterfaceNum, _tempRLN, reverseDirection);
  if (l == -1 || l == CurrRLN) return;
  // Must precede the write to _tempRLN: the steering blend runs from the previous lane to the new
  // one, and would otherwise lose its starting lane.
  _prevRLN = _tempRLN;
  engine::Log::Info("CurrRln = {}", l);
  CurrRLN = l;
  _tempRLN = l;
  _laneChangeDecisionCounter = 0;
  _laneChangeInterpolator = 0.0f;
}

// Restarts both waits, so the next free change needs more than 50 steps and a finished blend.
// Called with the present lane, it serves purely as a delay. A lane above 1 is cut to 1 by
// FixedUpdate before the next navigation step.
void AICarController::ChooseLane(int lane) {
  CurrRLN = lane;
  _laneChangeDecisionCounter = 0;
  _prevRLN = _tempRLN;
  _laneChangeInterpolator = 0.0f;
}

// Looks for a better lane once a car is recorded in the own one. Lanes to the right are tried
// first, then those to the left. The first lane without a recorded car wins outright; failing
// that, the lane whose nearest car is fastest.
void AICarController::ConsiderFreeLaneChange() {
  if (!isOpponent || _currentTarget->noLaneChange() || _currentTarget->raceLineNodeCount() <= 1 ||
      _laneChangeInterpolator < _laneChangeDuration || _laneChangeDecisionCounter <= 50 || _mergeInProgress) {
    return;
  }
  const auto none = [](float v) { return std::isinf(v); };
  const auto& distance = _laneInfo.Distance;
  const auto& speed = _laneInfo.Speed;
  // An infinite distance means that no car was recorded in the lane, so in the own lane there is
  // nothing to get away from.
  if (_tempRLN < 0 || _tempRLN > 4 || none(distance[_tempRLN]) || reverseDirection) return;
  float ref = speed[2];  // a fixed lane's record, not the own lane's, as the reference
  int cand = 2;
  bool found = false;
  for (int r = _trackManager->GetNextRightRaceLineNode(_currentInterfaceNum, _tempRLN, reverseDirection);
       r >= 0 && r < 5; r = _trackManager->GetNextRightRaceLineNode(_currentInterfaceNum, r, reverseDirection)) {
    if (speed[r] > ref || none(distance[r])) {
      ref = speed[r];
      cand = r;
      if (none(distance[r])) {
        found = true;
        break;
      }
    }
  }
  // The best speed and candidate carry over from the right side, so an occupied lane on the left
  // must beat them. With 60 recorded in lane 2 and 70 in a right-hand lane 1, a left lane needs
  // more than 70.
  if (!found) {
    for (int l = _trackManager->GetNextLeftRaceLineNode(_currentInterfaceNum, _tempRLN, reverseDirection);
         l >= 0 && l < 5; l = _trackManager->GetNextLeftRaceLineNode(_currentInterfaceNum, l, reverseDirection)) {
      if (speed[l] > ref || none(distance[l])) {
        ref = speed[l];
        cand = l;
        if (none(distance[l])) {
          ChooseLane(l);
          return;
        }
      }
    }
  }
  // The lane a choice ends on once folded to lanes 0 and 1 and matched at the target.
  const auto drivesOwnWay = [&](int lane) {
    // Folds as FixedUpdate will: candidate 3 is judged as lane 1, the one the car would really
    // take.
    const int used = _currentTarget->GetMatchingRaceLineNodeIndex(std::min(lane, 1));
    const RaceTrackManager_RaceLineNode* node = _currentTarget->GetRaceLineNode(used);
    return node && node->reverse() == reverseDirection;
  };
  if (!found && cand != -1 && cand != _tempRLN && !drivesOwnWay(cand)) {
    // The fixed fallback lane folds onto lane 1, which on a two-way road can be the oncoming lane: the
    // car keeps its lane and decides again later, as when the fallback folds back onto its own lane.
    ChooseLane(_tempRLN);
    return;
  }
  // When the candidate is the own lane nothing is reset, so the search runs again on the next
  // step.
  if (found || (cand != -1 && cand != _tempRLN)) ChooseLane(cand);
}

// Sets the throttle in a forward gear from gasInput and two factors: one for closeness to the
// player, one for being behind. A gas of 0.5 while behind in both senses gives 0.5 * 1.1 * 1.4 =
// 0.77.
void AICarController::CheckforCarBoost() {
  if (!player || DebugOptions::Current().playerIsAi) {
    carController->throttleInput = gasInput;
    return;
  }
  const float dt = engine::Time::fixedDeltaTime();
  const Vector3 own = transform()->position();
  const Vector3 theirs = player->transform()->position();
  const float distance = Vector3::Distance(own, theirs);
  // Within the five-second window the factor holds however far the cars drift apart. Coming closer
  // than 2.5 squares it, 0.7 to 0.49 or 1.4 to 1.96; doubleBoost limits that to once per window,
  // as squaring on every step would run away.
  if (sideBySideTimer > 0.0f) {
    sideBySideTimer -= dt;
    if (distance < 2.5f && !doubleBoost) {
      doubleBoost = true;
      sideBySideBoostValue = sideBySideBoostValue * sideBySideBoostValue;
      engine::Log::Info("side by side, double boost : {:.3f}", sideBySideBoostValue);
    }
  } else {
    doubleBoost = false;
    if (distance < 7.5f) {
      sideBySideTimer = 5.0f;
      // Judged along this car's own heading; exactly level counts as not ahead and so speeds it
      // up.
      const bool ahead = Vector3::Dot(transform()->forward(), own - theirs) > 0.0f;
      sideBySideBoostValue = ahead ? 0.7f : 1.4f;
      engine::Log::Info("side by side : {}", ahead ? "slow down" : "accelerate");
    } else {
      sideBySideBoostValue = 1.0f;
    }
  }

  const int mine = GetCurrentTarget();
  const int theirsTarget = player->GetCurrentTarget();
  // The status follows the order of the target interfaces with a delay. overtakeTimer runs down
  // only on steps where the order contradicts the status, and keeps its value on the others. It
  // starts at zero, so the first contradiction flips the status at once; later flips need five
  // seconds of it.
  if (status == overtakeStatus::InFront) {
    carController->throttleInput = gasInput * sideBySideBoostValue;
    if (mine < theirsTarget) {
      if (overtakeTimer > 0.0f) {
        overtakeTimer -= dt;
      } else {
        status = overtakeStatus::Behind;
        overtakeTimer = 5.0f;
      }
    }
  } else {
    // Uses the status from before any flip below, so a change of place affects the throttle from
    // the next call on.
    carController->throttleInput = gasInput * 1.1f * sideBySideBoostValue;
    if (theirsTarget < mine) {
      if (overtakeTimer > 0.0f) {
        overtakeTimer -= dt;
      } else {
        status = overtakeStatus::InFront;
        overtakeTimer = 5.0f;
      }
    }
  }
}

}  // namespace game
