#pragma once
// The settings panel from the keyboard, for a desktop player: Up and Down move a highlight from row to
// row (wrapping), Left and Right move it along a row of buttons or turn the row's slider by one step,
// and Enter or Space presses the highlighted button. Only while the panel is shown; it works paused,
// which is when the race's pause menu opens the panel, and the menu's keys wait while it stands. Escape is the owner's key (the garage closes its
// top-most screen with it, the race resumes), so it is not read here.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

#include <vector>

namespace engine {
class Button;
class Graphic;
class Slider;
}  // namespace engine

namespace game {

class SettingsPanelKeys : public engine::Component {
 public:
  // One line of the panel: buttons side by side, or a slider that the arrow keys turn by `step`, or
  // by pressing its own step buttons when it has them (they know the slider's steps and limits).
  struct Row {
    std::vector<engine::Ref<engine::Button>> buttons;
    engine::Ref<engine::Slider> slider;
    float step = 0.1f;
    engine::Ref<engine::Button> lower, raise;
  };
  std::vector<Row> rows;  // top to bottom
  engine::Color highlightTint{1.35f, 1.35f, 1.35f, 1.0f};

  int row() const { return row_; }
  int column() const { return column_; }
  // The highlight moved by `step` rows (wrapping); its column kept within the new row.
  void MoveRow(int step);
  // Along the row: the next or previous button (wrapping), or the slider turned by one step.
  void MoveAlong(int direction);
  // Presses the highlighted button; nothing on a slider's row.
  void Press();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  engine::Graphic* Highlighted() const;
  void Paint();
  void Unpaint();

  int row_ = 0;
  int column_ = 0;
  engine::Ref<engine::Graphic> painted_;
  engine::Color paintedBase_;
};

}  // namespace game
