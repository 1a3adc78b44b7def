#pragma once
// The race HUD's touch controls and its buttons' handlers. For now it carries the handlers the HUD's
// one-time control choice needs: store the chosen control mode, then resume the race. The touch zones,
// the tilt, the floating wheel and the other HUD buttons come later.
#include "engine/core/Component.h"

#include <cstdint>

namespace game {

class MobileButtons : public engine::Component {
 public:
  // Control modes the player can choose (the stored "ControlMode").
  static constexpr int32_t kTouchButtons = 1;
  static constexpr int32_t kTilt = 2;
  static constexpr int32_t kSteeringWheel = 3;

  // Stores "ControlMode" through the player data; nothing when there is no player data.
  void SetControlMode(int controlIndex);
  // Resumes the race and clears both of the fader's dims.
  void Unpause();
};

}  // namespace game
