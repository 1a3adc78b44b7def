#pragma once
// The driver base of every racing car: which interface the car is heading for, which lane it is on,
// which navigation mode it is in, and the switch into and out of recovery.
#include "engine/core/Component.h"
#include "game/driving/RaceDriverModes.h"

#include <cstdint>

namespace engine {
class VehiclePhysics;
}

namespace game {

class AbstractCarController : public engine::Component {
 public:
  int32_t CurrRLN = 0;  // current race line at the target interface (the AI's; the player keeps its own)
  int32_t lapCount = 0;
  int32_t checkpointInterface = 0;
  bool passedCheckpointThisLap = false;
  RaceDriverNavigationMode NavMode = RaceDriverNavigationMode::LineFollowing;
  engine::VehiclePhysics* carController = nullptr;
  RaceDriverRecoveryDriveMode _recoveryDriveMode = RaceDriverRecoveryDriveMode::Forward;

  // Set by the race launch; read by the AI driver only.
  bool isOpponent = false;        // the AI rival of a RACE (or the AI driving the player's car)
  bool reverseDirection = false;  // drives the track against its interface order

  virtual int32_t GetCurrentRaceLine() const = 0;
  // Current target interface, -1 when the car is not on the track.
  virtual int32_t GetCurrentTarget() const = 0;
  virtual RaceDriverNavigationMode GetNavigationMode() const = 0;
  virtual bool IsActive() const = 0;

  // Looks the vehicle up; drivers extend it (calling this first).
  void Awake() override;

  void ActivateRecoveryMode(bool activate);

  // The player driver on the same object when there is one (enabled or not), otherwise this driver: a
  // car carrying both drivers counts as a player car.
  AbstractCarController* trueController();
};

}  // namespace game
