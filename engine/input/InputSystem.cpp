/*
 * Keeps one input system per engine loop and feeds its state each frame, in a fixed order: carried
 * events, pushed events, then the source's.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Engine.h"

namespace engine {

InputSystem* InputSystem::Install(Engine& engine) {
  if (InputSystem* existing = engine.loop().GetSystem<InputSystem>()) return existing;
  return engine.loop().AddSystem(std::make_unique<InputSystem>(), SystemOrder::Input);
}

InputSystem* InputSystem::Current() {
  Engine* engine = Engine::Current();
  return engine ? engine->loop().GetSystem<InputSystem>() : nullptr;
}

void InputSystem::OnFrameStart() {
  state_.BeginFrame();
  std::vector<InputEvent> pushed = std::move(pushed_);
  pushed_.clear();
  for (const InputEvent& event : pushed) state_.Apply(event);
  if (source_) {
    // Poll appends, so without this the previous frame's events would be applied again.
    polled_.clear();
    source_->Poll(polled_);
    for (const InputEvent& event : polled_) state_.Apply(event);
  }
}

}  // namespace engine
