#pragma once
// One raw happening fed to the input system by a source: a pointer (mouse) change, a finger, a key, typed
// text, a new device acceleration or a new screen size. Positions are pixels from the bottom-left corner.
// Sources build these; game code never sees them, it reads Input and Screen.
#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <string>

namespace engine {

enum class InputEventKind {
  PointerDown,   // button `id` (0 primary, 1 secondary, 2 middle) pressed at `position`
  PointerUp,
  PointerMove,   // the pointer is now at `position`
  TouchDown,     // finger `id` touched at `position`
  TouchMove,
  TouchUp,
  TouchCancel,
  KeyDown,
  KeyUp,
  Text,          // characters typed
  Acceleration,  // the device acceleration is now `vector`, in units of g
  ScreenSize,    // the screen is now `width` x `height` pixels
  ControllerAxis,  // game controller axis `id` (see ControllerAxis) now reads `vector.x`
};

// The axes of a game controller: sticks -1 .. 1 (x to the right, y up), triggers 0 .. 1.
enum class ControllerAxis { LeftX = 0, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

struct InputEvent {
  InputEventKind kind = InputEventKind::PointerMove;
  Vector2 position;
  int id = 0;
  KeyCode key = KeyCode::None;
  std::string text;
  Vector3 vector;
  int width = 0;
  int height = 0;

  static InputEvent PointerDown(Vector2 position, int button = 0) {
    return Make(InputEventKind::PointerDown, position, button);
  }
  static InputEvent PointerUp(Vector2 position, int button = 0) {
    return Make(InputEventKind::PointerUp, position, button);
  }
  static InputEvent PointerMove(Vector2 position) { return Make(InputEventKind::PointerMove, position, 0); }
  static InputEvent TouchDown(int fingerId, Vector2 position) {
    return Make(InputEventKind::TouchDown, position, fingerId);
  }
  static InputEvent TouchMove(int fingerId, Vector2 position) {
    return Make(InputEventKind::TouchMove, position, fingerId);
  }
  static InputEvent TouchUp(int fingerId, Vector2 position) {
    return Make(InputEventKind::TouchUp, position, fingerId);
  }
  static InputEvent TouchCancel(int fingerId) { return Make(InputEventKind::TouchCancel, {}, fingerId); }
  static InputEvent KeyDown(KeyCode key) {
    InputEvent e = Make(InputEventKind::KeyDown, {}, 0);
    e.key = key;
    return e;
  }
  static InputEvent KeyUp(KeyCode key) {
    InputEvent e = Make(InputEventKind::KeyUp, {}, 0);
    e.key = key;
    return e;
  }
  static InputEvent Text(std::string characters) {
    InputEvent e = Make(InputEventKind::Text, {}, 0);
    e.text = std::move(characters);
    return e;
  }
  static InputEvent Acceleration(Vector3 acceleration) {
    InputEvent e = Make(InputEventKind::Acceleration, {}, 0);
    e.vector = acceleration;
    return e;
  }
  static InputEvent Axis(ControllerAxis axis, float value) {
    InputEvent e = Make(InputEventKind::ControllerAxis, {}, static_cast<int>(axis));
    e.vector = Vector3(value, 0.0f, 0.0f);
    return e;
  }
  static InputEvent ScreenSize(int width, int height) {
    InputEvent e = Make(InputEventKind::ScreenSize, {}, 0);
    e.width = width;
    e.height = height;
    return e;
  }

 private:
  static InputEvent Make(InputEventKind kind, Vector2 position, int id) {
    InputEvent e;
    e.kind = kind;
    e.position = position;
    e.id = id;
    return e;
  }
};

}  // namespace engine
