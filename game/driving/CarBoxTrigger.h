#pragma once
// The AI's front, left and right boxes. They report the cars inside to the AI driver, which accepts the
// reports and acts on none of them: the AI meets other cars through its lane speeds instead.
#include "game/driving/CarTriggerBase.h"

namespace engine {
class Rigidbody;
class VehiclePhysics;
}  // namespace engine

namespace game {

class AICarController;

class CarBoxTrigger : public CarTriggerBase {
 public:
  engine::Collider* _trigger = nullptr;
  AICarController* _aIController = nullptr;
  engine::VehiclePhysics* _car = nullptr;
  engine::Rigidbody* _rigidBody = nullptr;

  void Start() override;
  void OnTriggerStay(engine::Collider* other) override;
};

}  // namespace game
