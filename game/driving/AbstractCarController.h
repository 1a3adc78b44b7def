#pragma once
// The driver base of every racing car: which interface the car is heading for, which lane it is on,
// which navigation mode it is in, and the switch into and out of recovery. The place on the ring of
// track interfaces, its crossing and the throttle easing are the same for every driver and live here.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "game/driving/RaceDriverModes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class VehiclePhysics;
}

namespace game {

class RaceTrackManager;
class RaceTrackManager_TrackInterface;
struct DriverTestSeam;

class AbstractCarController : public engine::Component {
 public:
  int32_t CurrRLN = 0;  // current race line at the target interface (the AI's; the player keeps its own)
  int32_t lapCount = 0;
  int32_t checkpointInterface = 0;
  bool passedCheckpointThisLap = false;
  RaceDriverNavigationMode NavMode = RaceDriverNavigationMode::LineFollowing;
  engine::VehiclePhysics* carController = nullptr;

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

  // Throttle eased towards wanted: up by 0.05 a step, down by 0.2, at once for hard braking (below -0.75).
  static float EaseThrottle(float current, float wanted);
  // The throttle that takes speed v towards the target t (km/h): full below it, a ramp over the last
  // 15 km/h, nothing within `coastBand` above it, then a braking request (negative) growing with the
  // excess. A target of 0 coasts below 5 km/h.
  static float IdealThrottle(float v, float t, float coastBand);
  // The direction of v on the ground (y dropped), unit, or zero when it has none.
  static engine::Vector3 Flat(const engine::Vector3& v);

 protected:
  // What a step of interface crossing did.
  enum class Crossing { None, Forward, Backward };

  // Puts the car on the ring at its position: the section it stands in ends at the current target, the
  // previous target lies behind it in the driving sense. False (targets cleared) outside every section.
  bool LocateOnRing(bool reverse);
  // Moves the targets on by one when position p has passed the current target, back by one (and takes
  // the interface back from the race sequence) when p has fallen behind the previous target; at most
  // one interface per step. Directions follow the driving sense.
  Crossing CrossInterfaces(const engine::Vector3& p, bool reverse);
  // A child object of the car for one trigger volume, on the "Car Trigger" layer at the car's origin;
  // the volumes are switched and removed with the driver.
  engine::Object* MakeVolumeObject(const std::string& name);
  void SetVolumesActive(bool active);
  void DestroyVolumes();
  // Interface i of the live track model, or none.
  const RaceTrackManager_TrackInterface* Interface(int i) const;
  bool OnRing() const { return _currentTarget && _previousTarget && _currentInterfaceNum >= 0; }

  RaceDriverRecoveryDriveMode _recoveryDriveMode = RaceDriverRecoveryDriveMode::Forward;  // read by the AI only
  RaceTrackManager* _trackManager = nullptr;
  int32_t _currentInterfaceNum = -1;
  int32_t _previousInterfaceNum = -1;
  const RaceTrackManager_TrackInterface* _currentTarget = nullptr;
  const RaceTrackManager_TrackInterface* _previousTarget = nullptr;
  engine::Vector3 _forwardVector2D;
  engine::Vector3 _currentTargetLook2D;  // turned with the driving sense
  engine::Vector3 _velocityVector2D;

 private:
  friend struct DriverTestSeam;
  std::vector<engine::Ref<engine::Object>> builtVolumes_;
  // The interface after i in the driving sense (and before it), wrapping round the ring.
  int Ahead(int i, bool reverse) const;
  int Behind(int i, bool reverse) const;
};

}  // namespace game
