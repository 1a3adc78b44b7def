#pragma once
// Plays camera moves on the engine's tweens: each move becomes one sequence of move and look-at tweens
// on the moved transform, so completing the transform's tweens completes the move.
#include "game/garage/CameraMove.h"

namespace game {

class EngineCameraTweens : public CameraTweens {
 public:
  void Play(CameraMove move) override;
  void CompleteAll(engine::Transform* moved) override;
  bool IsTweening(engine::Transform* moved) const override;
};

}  // namespace game
