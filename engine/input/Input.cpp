#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"

namespace engine {

namespace {
const InputState& State() {
  static const InputState none;
  const InputSystem* system = InputSystem::Current();
  return system ? system->state() : none;
}
}  // namespace

int Input::touchCount() { return State().touchCount(); }
Touch Input::GetTouch(int index) { return State().GetTouch(index); }
std::vector<Touch> Input::touches() {
  auto span = State().touches();
  return {span.begin(), span.end()};
}
Vector2 Input::mousePosition() { return State().pointerPosition(); }
bool Input::GetMouseButton(int button) { return State().GetMouseButton(button); }
bool Input::GetMouseButtonDown(int button) { return State().GetMouseButtonDown(button); }
bool Input::GetMouseButtonUp(int button) { return State().GetMouseButtonUp(button); }
bool Input::GetKey(KeyCode key) { return State().GetKey(key); }
bool Input::GetKeyDown(KeyCode key) { return State().GetKeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return State().GetKeyUp(key); }
bool Input::anyKey() { return State().anyKey(); }
std::string Input::inputString() { return State().inputString(); }
Vector3 Input::acceleration() { return State().acceleration(); }
float Input::GetAxis(ControllerAxis axis) { return State().GetAxis(axis); }

}  // namespace engine
