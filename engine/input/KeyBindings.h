#pragma once
// A table of keys bound to a game's actions (several keys may share one action), read through Input.
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"

#include <optional>
#include <span>

namespace engine {

template <typename Action>
struct KeyBinding {
  KeyCode key;
  Action action;
};

// Any key bound to `action` is held this frame.
template <typename Action>
bool AnyKeyHeld(std::span<const KeyBinding<Action>> bindings, Action action) {
  for (const KeyBinding<Action>& binding : bindings)
    if (binding.action == action && Input::GetKey(binding.key)) return true;
  return false;
}

// The action of the first key in the table that went down this frame, if any.
template <typename Action>
std::optional<Action> ActionPressed(std::span<const KeyBinding<Action>> bindings) {
  for (const KeyBinding<Action>& binding : bindings)
    if (Input::GetKeyDown(binding.key)) return binding.action;
  return std::nullopt;
}

}  // namespace engine
