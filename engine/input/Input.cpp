/*
 * Forwards each query to the state of the current InputSystem, or to an empty state when there is
 * none. Touches and mouse buttons first pass PointerFree, so they read as absent while an overlay
 * holds the pointer; pointer position, keys, text, acceleration and axes are passed on regardless.
 */
#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"

namespace engine {

namespace {
const InputState& State() {
  // Static because a reference to it is returned and must outlive the call.
  static const InputState none;
  const InputSystem* system = InputSystem::Current();
  return system ? system->state() : none;
}
// The game's view of the pointer and touches: empty while an overlay holds the pointer.
bool PointerFree() {
  const InputSystem* system = InputSystem::Current();
  return !system || !system->pointerHeldByOverlay();
}
}  // namespace

int Input::touchCount() { return PointerFree() ? State().touchCount() : 0; }
// A held pointer turns any index into -1, which lies outside 0 .. touchCount-1 and so names no
// current touch.
Touch Input::GetTouch(int index) { return State().GetTouch(PointerFree() ? index : -1); }
std::vector<Touch> Input::touches() {
  if (!PointerFree()) return {};
  auto span = State().touches();
  return {span.begin(), span.end()};
}
Vector2 Input::mousePosition() { return State().pointerPosition(); }
bool Input::GetMouseButton(int button) { return PointerFree() && State().GetMouseButton(button); }
bool Input::GetMouseButtonDown(int button) { return PointerFree() && State().GetMouseButtonDown(button); }
bool Input::GetMouseButtonUp(int button) { return PointerFree() && State().GetMouseButtonUp(button); }
bool Input::GetKey(KeyCode key) { return State().GetKey(key); }
bool Input::GetKeyDown(KeyCode key) { return State().GetKeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return State().GetKeyUp(key); }
bool Input::anyKey() { return State().anyKey(); }
std::string Input::inputString() { return State().inputString(); }
Vector3 Input::acceleration() { return State().acceleration(); }
float Input::GetAxis(ControllerAxis axis) { return State().GetAxis(axis); }

}  // namespace engine
