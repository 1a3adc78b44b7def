/*
 * Gives static access to the screen size held by the current engine's input state. Without an
 * input system, reads return the default size and a new resolution is logged and dropped.
 */
#include "engine/input/Screen.h"

#include "engine/input/InputSystem.h"
#include "engine/log/Log.h"

namespace engine {

int Screen::width() {
  const InputSystem* system = InputSystem::Current();
  return system ? system->state().screenWidth() : InputState::kDefaultScreenWidth;
}

int Screen::height() {
  const InputSystem* system = InputSystem::Current();
  return system ? system->state().screenHeight() : InputState::kDefaultScreenHeight;
}

void Screen::SetResolution(int width, int height) {
  InputSystem* system = InputSystem::Current();
  if (!system) {
    Log::Error("Screen: no input system to take the resolution {}x{}", width, height);
    return;
  }
  system->state().Apply(InputEvent::ScreenSize(width, height));
}

}  // namespace engine
