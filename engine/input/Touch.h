#pragma once
// One finger on the screen, as seen during one frame.
#include "engine/math/Vector2.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // pixels from the bottom-left corner of the screen
  Vector2 deltaPosition;  // movement since the previous frame (zero in the frame it began)
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

}  // namespace engine
