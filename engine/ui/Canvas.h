#pragma once
// A surface widgets are drawn on. Widgets belong to the nearest canvas above them; a disabled canvas
// (or any disabled canvas above a widget) hides its widgets and takes them out of the pointer ray cast.
// Canvases draw in ascending sortingOrder, so the highest order is on top; a nested canvas shares its
// parent's order unless it overrides sorting.
#include "engine/core/Component.h"

namespace engine {

class Canvas : public Component {
 public:
  int sortingOrder = 0;
  bool overrideSorting = false;  // nested canvases only
  // Canvas pixels per screen pixel, for layouts authored at another resolution; 1 by default.
  float scaleFactor = 1.0f;

  // The outermost canvas at or above this one.
  Canvas* rootCanvas() const;
  bool isRootCanvas() const { return rootCanvas() == this; }
  // The order this canvas draws at: its own for a root or an overriding canvas, else its parent's.
  int effectiveSortingOrder() const;
  // This canvas and every canvas above it are enabled (and the object is active).
  bool visible() const;
};

}  // namespace engine
