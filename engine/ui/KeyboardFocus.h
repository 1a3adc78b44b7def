#pragma once
// Which of the shown keyboard-driven panels reads the keys: the one shown last. A panel opened over
// another (the settings over the pause menu) has the keys until it closes, then the one under it has
// them again. In the frame the keys change hands no panel reads them, so the press that opened or
// closed a panel is not read a second time by the panel that then has the keys.
namespace engine {

class Component;

class KeyboardFocus {
 public:
  // `panel` is shown: it has the keys from the next frame on.
  static void Take(const Component* panel);
  // `panel` is hidden: the keys go back to the panel shown before it, from the next frame on.
  static void Release(const Component* panel);
  // Whether `panel` reads the keys this frame.
  static bool Has(const Component* panel);
};

}  // namespace engine
