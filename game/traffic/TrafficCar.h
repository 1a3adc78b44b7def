#pragma once
// One pooled traffic car: switched on where the traffic manager places it, switched off again (back
// into the pool) once it is farther from the player's car than its switch-off distance, or half that
// once a check every 3 s has found it behind the player. Inside a brake zone its driver keeps to the
// zone's target speed.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class Transform;
}

namespace game {

class TrafficCar : public engine::Component {
 public:
  static constexpr float kBehindCheckPeriod = 3.0f;  // seconds

  engine::Ref<engine::Transform> playerRef;
  float disableDistance = 100.0f;  // metres, set by the manager
  bool isBehindPlayer = false;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // Behind: not strictly in front of the plane through the player's car facing its way.
  void CheckIfBehindPlayer();
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

 private:
  float checkTimer_ = 0.0f;
};

}  // namespace game
