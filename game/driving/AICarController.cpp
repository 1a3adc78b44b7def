#include "game/driving/AICarController.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "game/core/ChallengeDefinition.h"
#include "game/core/PlayerData.h"
#include "game/devoptions/DebugOptions.h"
#include "game/driving/CarBoxTrigger.h"
#include "game/driving/CarLongRangeTrigger.h"
#include "game/driving/CarSphereTrigger.h"
#include "game/driving/DrivingContext.h"
#include "game/driving/LapRules.h"
#include "game/driving/PlayerCarController.h"
#include "game/race/RaceSequenceManager.h"
#include "game/race/RacingHudDisplay.h"
#include "game/race/TopLeftBlockLine.h"
#include "game/track/RaceTrackManager.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Mathf;
using engine::Vector3;

// ---- Lifecycle ----

void AICarController::Awake() {
  AbstractCarController::Awake();
  _trackManager = RaceTrackManager::instance();
  rigid = GetComponent<engine::Rigidbody>();
  BuildTriggers();
}

void AICarController::OnEnable() {
  SetVolumesActive(true);
  Initialize();
}

// A driver switched off has its volumes switched off with it.
void AICarController::OnDisable() { SetVolumesActive(false); }

void AICarController::Start() {
  PlayerCarController* ownPlayer = GetComponent<PlayerCarController>();
  assist = ownPlayer != nullptr && !DebugOptions::Current().playerIsAi;
  if (!assist && carController) carController->externallyControlled = true;
  Initialize();
  if (_trackManager) checkpointInterface = LapRules::CheckpointOf(_trackManager->GetInterfaceCount());
  passedCheckpointThisLap = false;
  engine::VehiclePhysics* active = engine::VehicleSceneManager::Instance().activePlayerVehicle();
  player = active ? active->GetComponent<PlayerCarController>() : nullptr;
}

void AICarController::Initialize() {
  lapCount = 0;
  hasArrived = false;
  if (!_trackManager) _trackManager = RaceTrackManager::instance();
  const Vector3 position = transform()->position();
  if (_trackManager) {
    if (!LocateOnRing(reverseDirection)) {
      engine::Log::WarningFrom(gameObject()->name(), "Starting Sector Error! Car not contained in valid section of track \n");
    } else {
      _predictionSpeedRatio = _trackManager->predictionSpeedRatio();
      _minPredictionDistance = _trackManager->minTrackPrediction();
      _maxPredictionDistance = _trackManager->maxTrackPrediction();
    }
  }
  _currentPosition = position;
  _prevRLN = CurrRLN;
  _vectorToTarget = transform()->forward();
  _laneChangeDecisionCounter = -500;
  _laneInfo.Clear();
}

// ---- Physics step ----

void AICarController::FixedUpdate() {
  if (CurrRLN > 1) CurrRLN = 1;
  RaceSequenceManager* sequence = DrivingContext::Sequence();
  if (!carController || !carController->canBeControlled || !sequence || sequence->current() != RaceSequence::DRIVE ||
      hasArrived || !OnRing()) {
    // The record holds one contact phase; held steps do not pile theirs up for the first navigation step.
    _laneInfo.Clear();
    if (carController) {
      carController->brakeInput = 1.0f;
      carController->throttleInput = 0.0f;
      // Full brake at a standstill would otherwise engage reverse and back the held car across the road.
      if (!assist) carController->allowAutoReverse = false;
      // Held for good once the race is over: standing, the car may rest behind the results.
      carController->mayRest = sequence && sequence->current() == RaceSequence::RESULTS;
    }
    return;
  }
  carController->mayRest = false;
  if (!assist) carController->allowAutoReverse = true;
  if (isOpponent && DrivingContext::Type() == ChallengeType::RACE) CheckPlace();
  NavigationGI();
  if (!assist) FeedVehicle();
}

void AICarController::NavigationGI() {
  if (!Active || _resettingCar) {
    NavMode = RaceDriverNavigationMode::Recovery;
    return;
  }
  const float dt = engine::Time::fixedDeltaTime();
  _currentPosition = transform()->position();
  _currentSpeed = carController ? carController->speed() : 0.0f;
  _mergeAheadDistance = 0.0f;
  _mergeInProgress = false;
  if (isOpponent) {
    ++_laneChangeDecisionCounter;
    _laneChangeInterpolator += dt;
  }

  UpdateTrackPosition();

  _tempRLN = _currentTarget->GetMatchingRaceLineNodeIndex(CurrRLN);
  if (_tempRLN != CurrRLN) _prevRLN = CurrRLN;
  ComputeTargetSpeed(_currentTarget->GetRaceLineNode(_tempRLN));
  _targetSpeed = _currentTargetSpeed;

  // Steering point ahead on the lane.
  const float lookAhead = Mathf::Clamp(_currentSpeed * _predictionSpeedRatio, _minPredictionDistance, _maxPredictionDistance);
  const float laneProgress = Mathf::Clamp01(_laneChangeInterpolator / _laneChangeDuration);
  const Vector3 aim = _trackManager->GetRoadAheadDirection(_currentInterfaceNum, _tempRLN, _prevRLN, laneProgress,
                                                           _currentPosition, lookAhead, _mergeInProgress,
                                                           _mergeAheadDistance, 150.0f, reverseDirection);
  _vectorToTarget = aim - _currentPosition;

  // Heading measures.
  const Vector3 heading = transform()->forward();
  _forwardVector2D = Flat(heading);
  const Vector3 velocity = rigid ? rigid->velocity() : Vector3::zero;
  _velocityVector2D = Vector3(velocity.x, 0.0f, velocity.z);
  RecoveryChecks(Vector3::Angle(_forwardVector2D, _currentTargetLook2D));

  if (_recoveryDriveMode != RaceDriverRecoveryDriveMode::Reverse) {
    ApplySpeedAveraging();
    ConsiderMergeLaneChange();
    ConsiderFreeLaneChange();
  }

  // Steering: positive steers right.
  _vectorToTarget = Flat(_vectorToTarget);
  const Vector3 c = Vector3::Cross(_forwardVector2D, _vectorToTarget);
  const float k = std::max(c.magnitude(), 0.0f);
  const float lock = c.y < 0.0f ? -7.5f * k : 7.5f * k;
  const bool recovering = NavMode == RaceDriverNavigationMode::Recovery;
  if (!recovering) {
    steerInput = Mathf::Lerp(steerInput, Mathf::Clamp(lock, -1.0f, 1.0f), std::min(_currentSpeed / 50.0f, 1.0f));
  } else {
    steerInput = RecoverySteer(lock);
  }

  // Throttle towards a share of the lane speed, eased.
  float wanted;
  if (!recovering) {
    const float share = raceLineShare > 0.0f ? raceLineShare : DebugOptions::Current().playerIsAi ? kRaceShareWithAiPlayer : kRaceShare;
    wanted = CalculateIdealThrottle(_currentSpeed, _targetSpeed * share);
  } else {
    wanted = RecoveryThrottle(k);
  }
  gasInput = EaseThrottle(gasInput, wanted);

  _laneInfo.Clear();
  if (NavMode != RaceDriverNavigationMode::Recovery) NavMode = RaceDriverNavigationMode::LineFollowing;
}

float AICarController::CalculateIdealThrottle(float v, float t) { return IdealThrottle(v, t, 20.0f); }

void AICarController::ComputeTargetSpeed(const RaceTrackManager_RaceLineNode* node) {
  if (!node) return;
  _currentTargetSpeed = node->speed();
  const float d = Vector3::Distance(node->position(), _currentPosition);
  const float r = _currentTarget ? _currentTarget->radius() : 0.0f;
  if (d < r) _currentTargetSpeed = Mathf::Lerp(_prevTargetSpeed, node->speed(), 1.0f - d / r);
}

// From _currentPosition, which NavigationGI has just read. A forward crossing counts towards the laps
// and the finish, and is reported for the time gap.
void AICarController::UpdateTrackPosition() {
  if (CrossInterfaces(_currentPosition, reverseDirection) != Crossing::Forward) return;
  _prevTargetSpeed = _currentTargetSpeed;
  if (_laneChangeInterpolator > 1.0f) _prevRLN = _tempRLN;
  RaceSequenceManager* sequence = DrivingContext::Sequence();
  if (LapRules::CrossedForward(*this, _currentInterfaceNum, DrivingContext::Challenge())) {
    hasArrived = true;
    const float raceTimer = sequence ? sequence->raceTimer : 0.0f;
    engine::Log::Info("Opponent arrived with timer : {}", raceTimer);
    // The AI driving the player's own car (playerIsAi) is no rival: its finish is the player's.
    const bool drivesPlayersCar =
        carController && engine::VehicleSceneManager::Instance().activePlayerVehicle() == carController;
    if (sequence && !drivesPlayersCar) sequence->opponentTimer = raceTimer;
    if (DebugOptions::Current().playerIsAi) {
      if (PlayerData::instance) PlayerData::instance->onGhostRecordEvent.Invoke();
      engine::Log::Info("{:.2f}", raceTimer);
    }
  }
  if (!hasArrived && sequence) sequence->PassInterface(false, _currentInterfaceNum, lapCount);
}

void AICarController::FeedVehicle() {
  if (gasInput < 0.0f) brakeInput = -gasInput;
  const bool forwardGear = carController->gearDirection() == 1;
  if (forwardGear) {
    CheckforCarBoost();
  } else {
    // Throttle at a standstill in reverse is the package's way back to first gear: a car that has left
    // reverse recovery drives on instead of reversing.
    carController->throttleInput = std::max(gasInput, 0.0f);
  }
  carController->steerInput = smoothedSteer
                                  ? Mathf::Lerp(carController->steerInput, steerInput, engine::Time::fixedDeltaTime() * 20.0f)
                                  : steerInput;
  // Out of a forward gear the brake pedal (0..1) is the size of the brake request: full reverse drive
  // in reverse gear, and at a standstill the pedal that engages it.
  carController->brakeInput = forwardGear ? brakeInput : std::max(-gasInput, 0.0f);
}

// Progress within the lap from each car's own spawn interface decides who leads.
int AICarController::ProgressOrder(int opponentTarget, int aiSpawn, int playerTarget, int playerSpawn,
                                   int interfaceCount) {
  int a = opponentTarget - aiSpawn;
  int b = playerTarget - playerSpawn;
  if (a < 0) a += interfaceCount;
  if (b < 0) b += interfaceCount;
  return a < b ? -1 : (b < a ? 1 : 0);
}

std::string AICarController::PlaceLine(int opponentTarget, int aiSpawn, int playerTarget, int playerSpawn,
                                       int interfaceCount, float playerAheadAlongRoad) {
  const int order = ProgressOrder(opponentTarget, aiSpawn, playerTarget, playerSpawn, interfaceCount);
  if (order < 0) return "1st";
  if (order > 0) return "2nd";
  return playerAheadAlongRoad > 0.0f ? "1st" : "2nd";
}

void AICarController::CheckPlace() {
  const ChallengeDefinition* challenge = DrivingContext::Challenge();
  RacingHudDisplay* hud = RaceSequenceManager::Hud();
  if (!player || !challenge || !hud || !hud->firstLine || !hud->firstLine->Info || !_currentTarget) return;
  const int n = _trackManager->GetInterfaceCount();
  const int opponentTarget = GetCurrentTarget(), playerTarget = player->GetCurrentTarget();
  // The cars' positions only break a tie of progress: read them for one alone (every step otherwise).
  const bool tie =
      ProgressOrder(opponentTarget, challenge->aiSpawnInterface, playerTarget, challenge->playerSpawnInterface, n) == 0;
  const float ahead =
      tie ? Vector3::Dot(player->transform()->position() - transform()->position(), _currentTarget->look()) : 0.0f;
  hud->firstLine->Info->text =
      PlaceLine(opponentTarget, challenge->aiSpawnInterface, playerTarget, challenge->playerSpawnInterface, n, ahead);
}

}  // namespace game
