#pragma once
// The AI driver: follows the ring of track interfaces on a lane of the race line, steers at a point
// ahead on that lane and throttles towards the lane speed. Its perception (lane speeds, speed
// averaging, lane changes, rubber band) and its recovery and reset live here too.
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "game/driving/AbstractCarController.h"
#include "game/driving/RaceDriverLaneSpeedInfo.h"
#include "game/track/RaceTrackManager_TrackInterface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Object;
class Rigidbody;
}  // namespace engine

namespace game {

class PlayerCarController;
class RaceTrackManager;

class AICarController : public AbstractCarController {
 public:
  enum class overtakeStatus : int32_t { InFront = 0, Behind = 1 };

  bool hasArrived = false;
  bool assist = false;  // computes but never feeds the vehicle (a player's car not driven by the AI)
  bool smoothedSteer = true;  // off for the race opponent
  // Share of the lane speed the car aims for; 0 keeps the race's own: kRaceShare, or
  // kRaceShareWithAiPlayer while the AI drives the player's car too. A scripted player sets how good a
  // driver it is with it.
  static constexpr float kRaceShare = 0.85f;
  static constexpr float kRaceShareWithAiPlayer = 0.92f;
  float raceLineShare = 0.0f;
  // The front, left and right boxes report to nothing that drives; built only on request, as they
  // cost more physics time than the whole navigation.
  bool buildBoxVolumes = false;

  int32_t GetCurrentRaceLine() const override { return CurrRLN; }
  int32_t GetCurrentTarget() const override { return _currentInterfaceNum; }
  RaceDriverNavigationMode GetNavigationMode() const override { return NavMode; }
  bool IsActive() const override { return Active; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  // Perception: what the trigger volumes report.
  void SetNavigationMode(RaceDriverNavigationMode navMode);
  void RegisterLaneSpeed(engine::Object* other);
  void RegisterFrontThreat(ThreatRegion, engine::Object*, engine::Collider*, engine::Collider*) {}
  void RegisterThreat(ThreatRegion, engine::Object*, engine::Collider*, engine::Collider*) {}
  void RegisterInterest(engine::Object*, engine::Collider*, engine::Collider*) {}

  static float CalculateIdealThrottle(float currentSpeed, float targetSpeed);
  // The HUD place line: progress within the lap, each car counted from its own spawn interface, ties
  // broken by who is ahead along the road (playerAheadAlongRoad > 0: the player).
  static std::string PlaceLine(int opponentTarget, int aiSpawn, int playerTarget, int playerSpawn, int interfaceCount,
                               float playerAheadAlongRoad);
  // The opponent's progress in the lap against the player's: below zero less far, above zero further.
  static int ProgressOrder(int opponentTarget, int aiSpawn, int playerTarget, int playerSpawn, int interfaceCount);

 private:
  friend struct DriverTestSeam;

  void Initialize();
  void NavigationGI();
  void UpdateTrackPosition();
  void ComputeTargetSpeed(const RaceTrackManager_RaceLineNode* tarNode);
  void FeedVehicle();
  void CheckPlace();

  // Perception.
  void BuildTriggers();
  engine::Object* BuildTriggerObject(const std::string& objectName, const std::string& objectLayer,
                                     bool objectEnabled, const std::string& triggerScript,
                                     const engine::Vector3& center, const engine::Vector3& size,
                                     ThreatRegion threatRegion);
  void CheckforCarBoost();
  void ApplySpeedAveraging();
  void ConsiderMergeLaneChange();
  void ConsiderFreeLaneChange();
  void ChooseLane(int lane);

  // Recovery.
  engine::Routine ResetCar();
  // angle: between the car's heading and its target's look, in degrees.
  void RecoveryChecks(float angle);
  // The velocity's direction on the ground against the target's look.
  float HeadingDot() const;
  // Speed under which the car counts as stalled: a quarter of the slower interface's speed, or of the
  // cars' mean speed around when lower.
  float StallSpeed() const;
  float SlowerInterfaceSpeed() const;  // of the current and previous targets' first lane nodes
  // Whether the car moves against its target's look by a tenth or more (HeadingDot() <= -0.1).
  bool DrivesWrongWay() const;
  // Whether the car is at or under StallSpeed().
  bool Stalled() const;
  float RecoverySteer(float lock) const;
  float RecoveryThrottle(float k);
  // Cars the driver is told to watch before a reset: nothing registers any in this game.
  bool HasInterests() const { return false; }

  engine::Rigidbody* rigid = nullptr;
  PlayerCarController* player = nullptr;
  float steerInput = 0.0f;
  float gasInput = 0.0f;  // negative asks for braking
  float brakeInput = 0.0f;
  float _currentSpeed = 0.0f;
  float _targetSpeed = 0.0f;
  float _currentTargetSpeed = 200.0f;
  float _prevTargetSpeed = 200.0f;
  engine::Vector3 _currentPosition;
  int32_t _tempRLN = 0;
  int32_t _prevRLN = 0;
  engine::Vector3 _vectorToTarget;
  RaceDriverLaneSpeedInfo _laneInfo;
  float _predictionSpeedRatio = 0.2f;
  float _minPredictionDistance = 4.0f;
  float _maxPredictionDistance = 30.0f;
  bool _mergeInProgress = false;
  float _mergeAheadDistance = 0.0f;
  int32_t _laneChangeDecisionCounter = -500;
  float _laneChangeDuration = 1.5f;
  float _laneChangeInterpolator = 0.0f;
  engine::Vector3 _frontTriggerCenter{0.0f, 1.0f, 23.9f};
  engine::Vector3 _frontTriggerSize{2.34f, 10.37f, 50.0f};
  engine::Vector3 _leftTriggerCenter{-7.0f, 1.0f, 0.0f};
  engine::Vector3 _leftTriggerSize{12.0f, 10.0f, 40.0f};
  engine::Vector3 _rightTriggerCenter{7.0f, 1.0f, 0.0f};
  engine::Vector3 _rightTriggerSize{12.0f, 10.0f, 40.0f};
  engine::Vector3 _longRangeTriggerCenter{0.0f, 1.0f, 60.0f};
  engine::Vector3 _longRangeTriggerSize{22.24f, 10.0f, 120.0f};
  float _crashTimer = 0.0f;
  bool Active = true;
  bool _resettingCar = false;
  overtakeStatus status = overtakeStatus::Behind;
  float overtakeTimer = 0.0f;
  float sideBySideTimer = 0.0f;
  float sideBySideBoostValue = 1.0f;
  bool doubleBoost = false;

};

}  // namespace game
