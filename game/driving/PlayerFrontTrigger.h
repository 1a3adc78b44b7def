#pragma once
// The player's front box: while anything stays in it, the player's car is not "slow with nothing in
// front", so a queue behind another car is not taken for a stall.
#include "game/driving/CarTriggerBase.h"

namespace game {

class PlayerCarController;

class PlayerFrontTrigger : public CarTriggerBase {
 public:
  PlayerCarController* _controller = nullptr;

  void Start() override;
  void OnTriggerStay(engine::Collider* other) override;
};

}  // namespace game
