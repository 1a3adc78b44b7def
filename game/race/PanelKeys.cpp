/*
 * Moves a highlight over a row of buttons and presses them from the keyboard. Enabling the
 * component resets the highlight and takes the keyboard focus, disabling it gives the focus back,
 * and Update reads keys only while it holds that focus.
 */
#include "game/race/PanelKeys.h"

#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/KeyboardFocus.h"

#include <algorithm>

namespace game {

using engine::Input;
using engine::KeyCode;

void PanelKeys::OnEnable() {
  highlighted_ = 0;
  Paint();
  engine::KeyboardFocus::Take(this);
}

void PanelKeys::OnDisable() { engine::KeyboardFocus::Release(this); }

void PanelKeys::Move(int step) {
  const int n = static_cast<int>(buttons.size());
  if (n == 0) return;
  // The remainder of a negative number is negative in C++, hence the added n: with 3 buttons, one
  // step back from 0 gives -1, then 2.
  highlighted_ = ((highlighted_ + step) % n + n) % n;
  Paint();
}

void PanelKeys::Paint() {
  // The untinted colours are taken only when the button count changes. Reading them on each paint
  // would tint a face already lit: 0.6 becomes 0.81, and would then climb to 1.
  if (baseColors_.size() != buttons.size()) {
    baseColors_.clear();
    for (const auto& button : buttons) {
      engine::Graphic* face = button ? button->targetGraphic.get() : nullptr;
      baseColors_.push_back(face ? face->color : engine::Color::white);
    }
  }
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    engine::Graphic* face = buttons[i] ? buttons[i]->targetGraphic.get() : nullptr;
    if (!face) continue;
    const engine::Color base = baseColors_[i];
    const bool lit = static_cast<int>(i) == highlighted_;
    face->color = lit ? engine::Color(std::min(base.r * highlightTint.r, 1.0f), std::min(base.g * highlightTint.g, 1.0f),
                                      std::min(base.b * highlightTint.b, 1.0f), base.a)
                      : base;
  }
}

void PanelKeys::Update() {
  if (buttons.empty() || !engine::KeyboardFocus::Has(this)) return;
  if (Input::GetKeyDown(KeyCode::LeftArrow) || Input::GetKeyDown(KeyCode::UpArrow)) Move(-1);
  if (Input::GetKeyDown(KeyCode::RightArrow) || Input::GetKeyDown(KeyCode::DownArrow)) Move(1);
  int press = -1;
  // Read after the arrows, so an arrow and Enter in one frame press the newly highlighted button.
  // A digit key overrides both.
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space)) press = highlighted_;
  for (int i = 0; i < 9 && i < static_cast<int>(buttons.size()); ++i) {
    if (Input::GetKeyDown(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + i))) press = i;
  }
  if (press < 0) return;
  // The press may close the panel (and so this component): nothing of ours is touched after it.
  engine::Ref<engine::Button> button = buttons[static_cast<std::size_t>(press)];
  if (button) button->Press();
}

}  // namespace game
