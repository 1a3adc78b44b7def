#pragma once
// A panel's buttons from the keyboard, for a desktop player: Left/Up and Right/Down move a highlight
// along the row, Enter or Space presses the highlighted button, and the digit keys 1..9 press the
// first nine buttons at once. Only while the panel is shown; it works paused (the keys are read each
// frame whatever the time scale), which is when the pause and control-choice panels stand. A panel
// shown over it (the settings) has the keys while it stands.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

#include <vector>

namespace engine {
class Button;
}

namespace game {

class PanelKeys : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Button>> buttons;  // in row order
  engine::Color highlightTint{1.35f, 1.35f, 1.35f, 1.0f};

  int highlighted() const { return highlighted_; }
  // The highlight moved by `step` along the row, wrapping round.
  void Move(int step);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Paint();

  int highlighted_ = 0;
  std::vector<engine::Color> baseColors_;
};

}  // namespace game
