#pragma once
// A test aid of the race scenes: keeps the top speed the player's car reached; End() reports it.
// Nothing in the game calls End().
#include "engine/core/Component.h"

namespace engine {
class VehiclePhysics;
}

namespace game {

class PlayerCarController;

class TestChallenge : public engine::Component {
 public:
  engine::VehiclePhysics* inputs = nullptr;  // the car's dashboard: its speed in km/h
  PlayerCarController* playerCarController = nullptr;
  float maxSpeed = 0.0f;

  void Update() override;
  void End();
};

}  // namespace game
