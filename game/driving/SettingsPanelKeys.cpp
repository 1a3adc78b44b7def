/*
 * Keeps a row and column cursor over the panel and tints the graphic under it. Update turns key
 * presses into moves or a press while this component holds the keyboard focus, which OnEnable
 * takes and OnDisable releases. Moves that change the cursor end in Paint, which first restores
 * the graphic tinted before.
 */
#include "game/driving/SettingsPanelKeys.h"

#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/KeyboardFocus.h"
#include "engine/ui/Slider.h"

#include <algorithm>

namespace game {

using engine::Input;
using engine::KeyCode;

namespace {
// The remainder keeps the sign of value, so count is added back: with 4 rows, -1 gives -1, then 3.
// A count of 0 gives 0.
int Wrap(int value, int count) { return count > 0 ? ((value % count) + count) % count : 0; }
}  // namespace

void SettingsPanelKeys::OnEnable() {
  row_ = 0;
  column_ = 0;
  Paint();
  engine::KeyboardFocus::Take(this);
}

void SettingsPanelKeys::OnDisable() {
  Unpaint();
  engine::KeyboardFocus::Release(this);
}

engine::Graphic* SettingsPanelKeys::Highlighted() const {
  if (row_ < 0 || row_ >= static_cast<int>(rows.size())) return nullptr;
  const Row& r = rows[static_cast<std::size_t>(row_)];
  if (r.slider) return r.slider->targetGraphic.get();
  if (column_ < 0 || column_ >= static_cast<int>(r.buttons.size())) return nullptr;
  const auto& button = r.buttons[static_cast<std::size_t>(column_)];
  return button ? button->targetGraphic.get() : nullptr;
}

void SettingsPanelKeys::Unpaint() {
  if (painted_) painted_->color = paintedBase_;
  painted_ = nullptr;
}

void SettingsPanelKeys::Paint() {
  // Undone before the base colour is read; otherwise repainting the same graphic would save the
  // tinted colour as its base and brighten it each time.
  Unpaint();
  engine::Graphic* face = Highlighted();
  if (!face) return;
  painted_ = face;
  paintedBase_ = face->color;
  // Channels are capped at 1: 0.8 times 1.35 is 1.08, which becomes 1. Alpha is kept.
  face->color = engine::Color(std::min(paintedBase_.r * highlightTint.r, 1.0f), std::min(paintedBase_.g * highlightTint.g, 1.0f),
                              std::min(paintedBase_.b * highlightTint.b, 1.0f), paintedBase_.a);
}

void SettingsPanelKeys::MoveRow(int step) {
  if (rows.empty()) return;
  row_ = Wrap(row_ + step, static_cast<int>(rows.size()));
  const Row& r = rows[static_cast<std::size_t>(row_)];
  // From column 3, a row of two buttons gives column 1; a row without buttons gives 0.
  column_ = r.buttons.empty() ? 0 : std::min(column_, static_cast<int>(r.buttons.size()) - 1);
  Paint();
}

void SettingsPanelKeys::MoveAlong(int direction) {
  if (row_ < 0 || row_ >= static_cast<int>(rows.size())) return;
  Row& r = rows[static_cast<std::size_t>(row_)];
  if (r.slider) {
    if (engine::Ref<engine::Button> stepButton = direction < 0 ? r.lower : r.raise) {
      stepButton->Press();
    } else if (r.slider->IsInteractable()) {
      r.slider->SetValue(r.slider->value() + r.step * static_cast<float>(direction));
    }
    return;
  }
  column_ = Wrap(column_ + direction, static_cast<int>(r.buttons.size()));
  Paint();
}

void SettingsPanelKeys::Press() {
  if (row_ < 0 || row_ >= static_cast<int>(rows.size())) return;
  const Row& r = rows[static_cast<std::size_t>(row_)];
  // column_ is never negative, so just its upper end is checked, which also covers an empty row.
  if (r.slider || column_ >= static_cast<int>(r.buttons.size())) return;
  // The press may close the panel (and so disable this component): the button is held by a reference.
  engine::Ref<engine::Button> button = r.buttons[static_cast<std::size_t>(column_)];
  if (button) button->Press();
}

void SettingsPanelKeys::Update() {
  if (rows.empty() || !engine::KeyboardFocus::Has(this)) return;
  if (Input::GetKeyDown(KeyCode::UpArrow)) MoveRow(-1);
  if (Input::GetKeyDown(KeyCode::DownArrow)) MoveRow(1);
  if (Input::GetKeyDown(KeyCode::LeftArrow)) MoveAlong(-1);
  if (Input::GetKeyDown(KeyCode::RightArrow)) MoveAlong(1);
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space)) Press();
}

}  // namespace game
