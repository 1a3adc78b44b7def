#pragma once
// The colours that material names stand for. Renderers name their materials; the drawing looks the
// names up here. A name never registered still gets a colour of its own, the same on every run, so
// different paints stay apart on screen before anyone has chosen their colours; "#RRGGBB" names are
// read as the colour they spell.
#include "engine/math/Color.h"

#include <string>
#include <string_view>

namespace engine {

class MaterialLibrary {
 public:
  static void Register(const std::string& name, Color color);
  static Color ColorOf(std::string_view name);
  // Forgets every registration (tests).
  static void Clear();
};

}  // namespace engine
