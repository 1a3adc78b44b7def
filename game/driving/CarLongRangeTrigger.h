#pragma once
// The AI's long box ahead, turned each step along the road of the car's section: the cars in it that
// are not recovering give the lane speeds.
#include "engine/math/Quaternion.h"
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

 private:
  // The section rotation of the last target: it changes only when the target does.
  int _rotationTarget = -1;
  engine::Quaternion _targetRotation;
};

}  // namespace game
