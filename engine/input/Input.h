#pragma once
// What game code reads about input this frame: touches, the primary pointer, keys, typed text and the
// device acceleration. Without an input system (see InputSystem.h) there is no input: no touches, the
// pointer at the origin, no keys, zero acceleration.
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <string>
#include <vector>

namespace engine {

class Input {
 public:
  static int touchCount();
  // Index 0 .. touchCount-1 in the order the fingers came down.
  static Touch GetTouch(int index);
  static std::vector<Touch> touches();

  // The primary pointer: the mouse, or the first finger down on a touch screen. Pixels from the
  // bottom-left corner. Buttons: 0 primary, 1 secondary, 2 middle.
  static Vector2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  // Characters typed this frame.
  static std::string inputString();

  // In units of g, device axes: x to the right of the screen, y up the screen, z out of it.
  static Vector3 acceleration();

  // A game controller's axis (sticks -1 .. 1, triggers 0 .. 1); 0 without a controller.
  static float GetAxis(ControllerAxis axis);
};

}  // namespace engine
