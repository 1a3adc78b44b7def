#pragma once
// The AI's long box ahead, turned each step along the road of the car's section: the cars in it that
// are not recovering give the lane speeds.
#include "game/driving/CarTriggerBase.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class AICarController;
class RaceTrackManager;

class CarLongRangeTrigger : public CarTriggerBase {
 public:
  RaceTrackManager* _trackManager = nullptr;
  AICarController* _aIController = nullptr;
  engine::Collider* _trigger = nullptr;
  engine::Rigidbody* _rigidBody = nullptr;
  engine::Transform* _transform = nullptr;

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerStay(engine::Collider* other) override;
};

}  // namespace game
