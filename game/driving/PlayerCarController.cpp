#include "game/driving/PlayerCarController.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "engine/vehicle/VehicleSettings.h"
#include "game/core/ChallengeDefinition.h"
#include "game/core/PlayerData.h"
#include "game/driving/CarSphereTrigger.h"
#include "game/driving/DrivingContext.h"
#include "game/driving/LapRules.h"
#include "game/driving/PlayerFrontTrigger.h"
#include "game/race/RaceSequenceManager.h"
#include "game/race/RacingHudDisplay.h"
#include "game/race/TopLeftBlockLine.h"
#include "game/track/BrakeZone.h"
#include "game/track/RaceTrackManager.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Mathf;
using engine::Vector3;

namespace {

// The race is held at the start (more than a second of countdown left) and at the end.
bool Held(const RaceSequenceManager* sequence) {
  if (!sequence) return false;
  return sequence->current() == RaceSequence::RESULTS ||
         (sequence->current() == RaceSequence::COUNTDOWN && sequence->countdownTimer > 1.0f);
}

constexpr float kHitSpacing = 1.5f;  // seconds between two counted collisions
constexpr float kWrongWayAngle = 55.0f;

}  // namespace

// ---- Lifecycle ----

void PlayerCarController::Awake() {
  AbstractCarController::Awake();
  _trackManager = RaceTrackManager::instance();
  rigidBody = GetComponent<engine::Rigidbody>();
  const ChallengeDefinition* challenge = DrivingContext::Challenge();
  if (_trackManager && challenge && challenge->type == ChallengeType::TOP_SPEED) {
    const int n = _trackManager->GetInterfaceCount();
    if (const RaceTrackManager_TrackInterface* end = Interface(n > 0 ? (challenge->endChallengeInterface - 1 + n) % n : -1)) {
      endPlane = engine::Plane(end->look(), end->position());
      engine::Log::Info("End plane set at {} facing {}", end->position(), end->look());
    }
  }
  collisionSubscription_ = engine::VehicleSceneManager::Instance().onPlayerCollision.Add(
      [this](engine::VehiclePhysics* car, const engine::Collision& collision) { PlayerCollision(car, collision); });
  damageTaken = 0.0f;
  autoGas = true;
  if (PlayerData* data = PlayerData::instance) {
    assistBrakeStrength = Mathf::Clamp01(data->GetFloat("BrakeAssist", 0.0f));
    assistSteerStrength = Mathf::Clamp01(data->GetFloat("SteerAssist", 0.0f));
  }
  if (_trackManager && carController && rigidBody) BuildTriggers();
}

// A driver switched off (the AI drives this car) has its volumes switched off with it.
void PlayerCarController::OnEnable() { SetVolumesActive(true); }

void PlayerCarController::OnDisable() { SetVolumesActive(false); }

void PlayerCarController::OnDestroy() {
  engine::VehicleSceneManager::Instance().onPlayerCollision.Remove(collisionSubscription_);
  // Removed from a car that keeps its AI driver: the volumes go too (the AI has its own sphere).
  DestroyVolumes();
}

void PlayerCarController::BuildTriggers() {
  engine::Object* front = MakeVolumeObject("Front Trigger");
  auto* box = front->AddComponent<engine::BoxCollider>();
  box->SetIsTrigger(true);
  box->SetCenter(_frontTriggerCenter);
  box->SetSize(_frontTriggerSize);
  front->AddComponent<PlayerFrontTrigger>()->ColliderRegion = ThreatRegion::Front;
  engine::Object* sphere = MakeVolumeObject("Sphere Trigger");
  auto* ball = sphere->AddComponent<engine::SphereCollider>();
  ball->SetIsTrigger(true);
  ball->SetRadius(200.0f);
  sphere->AddComponent<CarSphereTrigger>()->ColliderRegion = ThreatRegion::Sphere;
}

void PlayerCarController::Start() { Locate(); }

void PlayerCarController::Locate() {
  if (!_trackManager) return;
  lapCount = 0;
  checkpointInterface = LapRules::CheckpointOf(_trackManager->GetInterfaceCount());
  passedCheckpointThisLap = false;
  if (!LocateOnRing(false)) {
    engine::Log::WarningFrom(gameObject()->name(),
                             "Starting Sector Error! Player Controlled Car not contained in valid section of track \n");
  }
  NavMode = RaceDriverNavigationMode::LineFollowing;
}

// ---- Physics step ----

void PlayerCarController::FixedUpdate() {
  RaceSequenceManager* sequence = DrivingContext::Sequence();
  // Reversing is this car's own switch: the package-wide setting is the player's choice.
  const bool held = Held(sequence);
  if (carController) {
    carController->allowAutoReverse = !held;
    // Held at the end for good: once it stands, the car may rest behind the results.
    carController->mayRest = held && sequence->current() == RaceSequence::RESULTS;
  }
  if (held) {
    if (carController) {
      carController->brakeInput = 1.0f;
      carController->steerInput = 0.0f;
    }
    return;
  }
  if (!OnRing()) return;

  const Vector3 p = transform()->position();
  const ChallengeType type = DrivingContext::Type();
  if (type == ChallengeType::TOP_SPEED) ShowDistanceToEnd(p);
  PassInterfaces(p);
  _currRLN = _trackManager->GetClosestRaceLine(_currentInterfaceNum, p, false);
  _forwardVector2D = Flat(transform()->forward());
  const Vector3 velocity = rigidBody ? rigidBody->velocity() : Vector3::zero;
  _velocityVector2D = Vector3(velocity.x, 0.0f, velocity.z);
  const float v = carController ? carController->speed() : velocity.magnitude() * 3.6f;
  CheckWrongWayAndStall(v);
  _colliderEmpty = true;

  if (type == ChallengeType::TEST_DRIVE && inBrakeZone && v > 30.0f && carController) {
    LimitInBrakeZone(v, maximumSpeedInBrakeZone, carController->changingGear(), carController->throttleInput,
                     carController->brakeInput);
  }
}

// A forward crossing counts towards the laps and the finish, and is reported for the time gap.
void PlayerCarController::PassInterfaces(const Vector3& p) {
  if (CrossInterfaces(p, false) != Crossing::Forward) return;
  RaceSequenceManager* sequence = DrivingContext::Sequence();
  const bool finished = LapRules::CrossedForward(*this, _currentInterfaceNum, DrivingContext::Challenge());
  const bool driving = sequence && sequence->current() == RaceSequence::DRIVE;
  if (finished && driving) {
    Finish();
    return;
  }
  const ChallengeType type = DrivingContext::Type();
  if (driving && type != ChallengeType::DELIVERY && type != ChallengeType::TOP_SPEED) {
    sequence->PassInterface(true, _currentInterfaceNum, lapCount);
  }
}

void PlayerCarController::Finish() {
  autoGas = false;
  RaceSequenceManager* sequence = DrivingContext::Sequence();
  sequence->playerVictory = DetermineVictory();
  sequence->GoToNext();
}

bool PlayerCarController::GoingWrongWay(float angle, float backwardsSpeed) const {
  if (!OnRing()) return false;
  if (Vector3::Angle(_forwardVector2D, _currentTargetLook2D) > angle) return true;
  const float speed = _velocityVector2D.magnitude() * 3.6f;
  return speed > backwardsSpeed && Vector3::Dot(_velocityVector2D.normalized(), _currentTargetLook2D) < -0.5f;
}

bool PlayerCarController::LaneResetPose(float lift, Vector3& position, engine::Quaternion& rotation) const {
  if (!OnRing() || !_trackManager) return false;
  auto lane = [this](const RaceTrackManager_TrackInterface* at) -> const RaceTrackManager_RaceLineNode* {
    if (at->raceLineNodeCount() == 0) return nullptr;
    return at->GetRaceLineNode(std::clamp(_currRLN, 0, at->raceLineNodeCount() - 1));
  };
  const RaceTrackManager_RaceLineNode* ahead = lane(_currentTarget);
  const RaceTrackManager_RaceLineNode* behind = lane(_previousTarget);
  if (!ahead || !behind) return false;
  position = (ahead->position() + behind->position()) * 0.5f + Vector3(0.0f, lift, 0.0f);
  rotation = _trackManager->GetTrackSectionRotation(_currentInterfaceNum);
  return true;
}

bool PlayerCarController::DetermineVictory() {
  RaceSequenceManager* sequence = DrivingContext::Sequence();
  const ChallengeDefinition* challenge = DrivingContext::Challenge();
  RacingHudDisplay* hud = RaceSequenceManager::Hud();
  LapRules::VictoryFacts facts;
  facts.raceTimer = sequence ? sequence->raceTimer : 0.0f;
  facts.opponentTimer = sequence ? sequence->opponentTimer : 0.0f;
  facts.displaySpeed = hud ? hud->displaySpeed : 0.0f;
  facts.targetScore = challenge ? challenge->targetScore : 0.0f;
  facts.damageTaken = damageTaken;
  facts.maxDamage = maxDamage;
  return LapRules::IsVictory(DrivingContext::Type(), facts);
}

void PlayerCarController::CheckWrongWayAndStall(float v) {
  const float angle = Vector3::Angle(_forwardVector2D, _currentTargetLook2D);
  const float dot = Vector3::Dot(_velocityVector2D.normalized(), _currentTargetLook2D);
  const float node0Current = _currentTarget->GetRaceLineNode(0) ? _currentTarget->GetRaceLineNode(0)->speed() : 0.0f;
  const float node0Previous = _previousTarget->GetRaceLineNode(0) ? _previousTarget->GetRaceLineNode(0)->speed() : 0.0f;
  const float limit = std::min(node0Current, node0Previous) / 3.0f;
  if (NavMode == RaceDriverNavigationMode::LineFollowing) {
    if (angle > kWrongWayAngle) {
      engine::Log::WarningFrom(gameObject()->name(), "WRONG WAY !");
      ActivateRecoveryMode(true);
    } else if (dot <= 0.0f || (v <= limit && _colliderEmpty)) {
      ActivateRecoveryMode(true);
    }
  } else if (NavMode == RaceDriverNavigationMode::Recovery) {
    if (v > limit && dot >= 0.0f && angle < kWrongWayAngle) ActivateRecoveryMode(false);
  }
}

void PlayerCarController::ShowDistanceToEnd(const Vector3& p) {
  RacingHudDisplay* hud = RaceSequenceManager::Hud();
  if (!hud || !hud->GapTime || !hud->GapTime->Info) return;
  engine::Text* info = hud->GapTime->Info.get();
  info->SetEnabled(true);
  info->color = engine::Color::white;
  info->text = fmt::format("{:.1f}m", std::fabs(endPlane.GetDistanceToPoint(p)));
}

void PlayerCarController::LimitInBrakeZone(float v, float m, bool changingGear, float& throttle, float& brake) {
  if (v <= 30.0f) return;
  throttle = changingGear ? 0.0f : Mathf::Lerp(1.0f, 0.0f, v / m);
  brake = std::max(brake, Mathf::Lerp(0.0f, 1.0f, (v - m) / m));
}

// ---- Brake zones ----

void PlayerCarController::OnTriggerEnter(engine::Collider* other) {
  if (!other) return;
  if (BrakeZone* zone = other->GetComponent<BrakeZone>()) {
    inBrakeZone = true;
    maximumSpeedInBrakeZone = zone->targetSpeed;
  }
}

void PlayerCarController::OnTriggerExit(engine::Collider* other) {
  if (!other) return;
  if (other->GetComponent<BrakeZone>()) {
    inBrakeZone = false;
    maximumSpeedInBrakeZone = 0.0f;
  }
}

// ---- DELIVERY damage ----

float PlayerCarController::DamageGaugeWidth(float damage, float maxDamage, float gaugeWidth) {
  return gaugeWidth - Mathf::Clamp(gaugeWidth * damage / maxDamage, 0.0f, gaugeWidth);
}

engine::Color PlayerCarController::DamageGaugeColor(float damage, float maxDamage) {
  return engine::Color(Mathf::Clamp01(damage / (maxDamage / 2.0f)), Mathf::Clamp01((maxDamage - damage) / (maxDamage / 2.0f)),
                       0.0f, 1.0f);
}

void PlayerCarController::PlayerCollision(engine::VehiclePhysics* car, const engine::Collision& collision) {
  // Only this car's own collisions (the package reports the active player vehicle's).
  if (car && car->gameObject() != gameObject()) return;
  const float now = engine::Time::time();
  if (now - lastCollisionTime < kHitSpacing) return;
  lastCollisionTime = now;
  RaceSequenceManager* sequence = DrivingContext::Sequence();
  const bool driving = sequence && sequence->current() == RaceSequence::DRIVE;
  if (DrivingContext::Type() == ChallengeType::DELIVERY && driving && collision.contactCount() > 0) {
    const engine::ContactPoint& contact = collision.GetContact(0);
    if (contact.thisCollider && contact.thisCollider->kind() == engine::ColliderKind::Box && !contact.thisCollider->isTrigger()) {
      damageTaken += std::fabs(Vector3::Dot(collision.relativeVelocity, contact.normal));
    }
  }
  if (RacingHudDisplay* hud = RaceSequenceManager::Hud()) {
    if (engine::Image* gauge = hud->DamageGauge.get()) {
      if (engine::RectTransform* rect = gauge->rectTransform()) {
        rect->SetSizeWithCurrentAnchors(0, DamageGaugeWidth(damageTaken, maxDamage, gaugeSize));
      }
      gauge->color = DamageGaugeColor(damageTaken, maxDamage);
    }
  }
  if (damageTaken > maxDamage && driving) {
    sequence->playerVictory = false;
    sequence->GoToNext();
  }
}

// ---- Input feed ----

// The player's ideal speed is 115 % of the lane speed without brake assist, 100 % at full assist.
float PlayerCarController::CalculateIdealThrottle(float v, float t, float b) {
  return IdealThrottle(v, (1.15f - 0.15f * b) * t, 15.0f);
}

float PlayerCarController::AssistBrake(float brake, float ideal, float b) {
  if (ideal < 0.0f && b > 0.0f) return Mathf::Clamp01((brake - ideal * b) / (b + 1.0f));
  return brake;
}

float PlayerCarController::AssistSteer(float steer, float s, const Vector3& heading, const Vector3& toTarget) {
  if (s <= 0.0f) return steer;
  const Vector3 d = Vector3(toTarget.x, 0.0f, toTarget.z).normalized();
  const Vector3 f = Flat(heading);
  const Vector3 c = Vector3::Cross(f, d);
  const float m = 7.5f * std::max(c.magnitude(), 0.0f);
  float a = std::fabs(m) < 0.2f ? 0.0f : m - 0.2f;
  if (c.y < 0.0f) a = -a;
  a = Mathf::Clamp(a, -1.0f, 1.0f);
  return Mathf::Clamp((steer + s * a) / (s + 1.0f), -1.0f, 1.0f);
}

void PlayerCarController::UpdateVehicleFeed(const std::vector<engine::VehiclePhysics*>& cars, PlayerControlInputs& controls) {
  RaceSequenceManager* sequence = DrivingContext::Sequence();
  if (sequence && sequence->current() < RaceSequence::DRIVE) return;
  RacingHudDisplay* hud = RaceSequenceManager::Hud();
  if (hud && hud->pausePanel && hud->pausePanel->activeSelf()) return;
  engine::VehicleSettings& settings = engine::VehicleSettings::Instance();
  const bool mobile = settings.controllerType == engine::ControllerType::Mobile;
  const engine::VehiclePhysics* active = engine::VehicleSceneManager::Instance().activePlayerVehicle();
  const bool results = sequence && sequence->current() == RaceSequence::RESULTS;

  for (engine::VehiclePhysics* car : cars) {
    if (!car || !car->gameObject() || !car->canBeControlled || car->externallyControlled) continue;
    car->brakeInput = mobile ? controls.brake : Mathf::Clamp01(-controls.verticalAxis);
    car->steerInput = mobile ? controls.steer : controls.horizontalAxis;
    PlayerCarController* driver = car->GetComponent<PlayerCarController>();
    if (!driver) continue;

    float target = 150.0f;
    if (driver->GetCurrentTarget() == -1) {
      car->throttleInput = mobile ? Mathf::Clamp01(controls.throttle) : controls.verticalAxis;
    } else if (const RaceTrackManager_TrackInterface* at = driver->_currentTarget) {
      float sum = 0.0f;
      for (int i = 0; i < at->raceLineNodeCount(); ++i) sum += at->GetRaceLineNode(i)->speed();
      if (at->raceLineNodeCount() > 0) target = sum / at->raceLineNodeCount();
    }
    const float v = active ? active->speed() : car->speed();
    const float b = driver->assistBrakeStrength;
    const float ideal = CalculateIdealThrottle(v, target, b);

    if (driver->autoGas) {
      controls.throttle = car->brakeInput > 0.0f ? 0.0f : EaseThrottle(car->throttleInput, ideal);
      car->throttleInput = Mathf::Clamp01(controls.throttle);
    } else {
      car->throttleInput = mobile ? Mathf::Clamp01(controls.throttle) : controls.verticalAxis;
    }
    car->brakeInput = AssistBrake(car->brakeInput, ideal, b);

    const float s = driver->assistSteerStrength;
    if (s > 0.0f && DrivingContext::Type() != ChallengeType::TEST_DRIVE && driver->_currentTarget) {
      car->steerInput = AssistSteer(car->steerInput, s, car->transform()->forward(),
                                    driver->_currentTarget->position() - car->transform()->position());
    }

    if (results) {
      car->throttleInput = 0.0f;
      if (car->speed() > 0.05f) car->brakeInput = 1.0f;
      driver->assistSteerStrength = 1.0f;
      car->allowAutoReverse = false;
    }
  }
}

}  // namespace game
