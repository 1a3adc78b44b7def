#pragma once
// The keys the game and the desktop controls read. A small set on purpose: phones have no keyboard, and
// the desktop form only needs steering, a few shortcuts and text entry.
#include <cstddef>

namespace engine {

enum class KeyCode {
  None,
  Backspace,
  Tab,
  Return,
  Escape,
  Space,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  UpArrow, DownArrow, RightArrow, LeftArrow,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  LeftShift, RightShift, LeftControl, RightControl,
  Count  // not a key: the number of key codes
};

constexpr std::size_t kKeyCodeCount = static_cast<std::size_t>(KeyCode::Count);

}  // namespace engine
