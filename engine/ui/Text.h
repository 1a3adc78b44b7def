#pragma once
// A text widget.
#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
 public:
  std::string text;
  std::string font;  // empty: the default font
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
};

}  // namespace engine
