#pragma once
// One paint option of a car. Materials are named; the renderer finds them by name.
#include "engine/math/Color.h"

#include <string>

namespace game {

struct CarPaint {
  std::string unlockID;        // no behaviour reads it: colour locks go by position in the unlock list
  std::string garagePaintMat;  // body material in the garage
  std::string racePaintMat;    // body material on a race track
  engine::Color uiColor{1, 1, 1, 1};  // swatch in the colour picker, tint of the minimap marker
};

}  // namespace game
