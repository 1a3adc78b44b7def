#pragma once
// Where input comes from: a script (autoplay, tests), the window's event pump (SdlInputSource), or
// anything else that can say what happened since the previous frame.
#include "engine/input/InputEvent.h"

#include <vector>

namespace engine {

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Called once at the start of every frame: append what happened since the previous call, in order.
  virtual void Poll(std::vector<InputEvent>& out) = 0;
};

}  // namespace engine
