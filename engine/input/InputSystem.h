#pragma once
// The per-frame input system: at the start of every frame (before fixed steps and Update) it ages the
// previous frame's input, then applies what its source reports and what was pushed since, so every
// component sees the same input for the whole frame. Game code reads it through Input and Screen.
//
//   auto* input = engine::InputSystem::Install(engine);
//   auto* script = input->SetSource(std::make_unique<engine::ScriptedInputSource>());
//   script->Tap(10, {200, 300});
#include "engine/core/EngineSystem.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSource.h"
#include "engine/input/InputState.h"

#include <memory>
#include <vector>

namespace engine {

class Engine;

class InputSystem final : public EngineSystem {
 public:
  // The engine's input system, added to its loop when it has none yet. Install between frames (or from
  // a component hook), not from another system's hook.
  static InputSystem* Install(Engine& engine);
  // The present engine's input system, or nullptr.
  static InputSystem* Current();

  // Replaces the source (nullptr: none). Returns the new source.
  template <typename T>
  T* SetSource(std::unique_ptr<T> source) {
    T* raw = source.get();
    source_ = std::move(source);
    return raw;
  }
  InputSource* source() const { return source_.get(); }

  // Delivered at the start of the next frame, before the source's events.
  void Push(InputEvent event) { pushed_.push_back(std::move(event)); }

  InputState& state() { return state_; }
  const InputState& state() const { return state_; }

  // An overlay drawn over the game (the developer panel) holds the pointer while it is over the
  // overlay or pressed on it: the game then sees no pointer buttons and no touches, so a click on the
  // overlay does not also press what lies behind it. The overlay reads state() itself.
  void SetPointerHeldByOverlay(bool held) { pointerHeldByOverlay_ = held; }
  bool pointerHeldByOverlay() const { return pointerHeldByOverlay_; }

  void OnFrameStart() override;

 private:
  InputState state_;
  std::unique_ptr<InputSource> source_;
  std::vector<InputEvent> pushed_;
  std::vector<InputEvent> polled_;
  bool pointerHeldByOverlay_ = false;
};

}  // namespace engine
