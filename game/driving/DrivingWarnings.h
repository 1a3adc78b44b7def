#pragma once
// Warnings the player's car gives on the HUD: "wrong way" once it has been going against the race for
// a moment (turned round, or rolling backwards after reversing off a wall), and in a DELIVERY a warning
// once the damage has eaten most of what the car can take. Each is written to the log as it comes up.
#include "engine/core/Component.h"

namespace game {

class PlayerCarController;

class DrivingWarnings : public engine::Component {
 public:
  static constexpr float kWrongWayAngle = 55.0f;    // heading from the road ahead, degrees
  static constexpr float kBackwardsSpeed = 5.0f;    // km/h against the road that counts as going back
  static constexpr float kWrongWayDelay = 1.0f;     // seconds of it before the warning shows
  static constexpr float kDamageWarningShare = 0.6f;  // of the damage limit

  // Going against the race: heading away from the road ahead, or moving back along it.
  static bool GoingWrongWay(const PlayerCarController& driver);
  // A DELIVERY car whose damage has reached the warning share of its limit.
  static bool HeavilyDamaged(const PlayerCarController& driver);

  float wrongWayTime = 0.0f;
  bool wrongWayShown() const { return wrongWayShown_; }
  bool damageShown() const { return damageShown_; }

  void Update() override;

 private:
  bool wrongWayShown_ = false;
  bool damageShown_ = false;
};

}  // namespace game
