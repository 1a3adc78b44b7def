#pragma once
// The few values that place a widget and dress a text, so a scene builder can keep its whole screen
// layout in one table. Canvas pixels, origin at the bottom-left (see RectTransform).
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Text.h"

namespace engine {
class Object;
}  // namespace engine

namespace game {
using namespace engine;

struct UiFrame {
  Vector2 anchorMin;
  Vector2 anchorMax;
  Vector2 pivot;
  Vector2 position;  // of the pivot, from the anchors' reference point
  Vector2 size;      // added to the anchors' box: the size itself for a point anchor
};

// A fixed-size frame hung on one point of its parent (e.g. {0, 1} the top-left corner), its pivot on
// that same point.
constexpr UiFrame Pinned(Vector2 anchor, Vector2 position, Vector2 size) {
  return {anchor, anchor, anchor, position, size};
}
// A frame covering the part of its parent between two anchors, shrunk by `inset` on every side.
constexpr UiFrame Spanning(Vector2 anchorMin, Vector2 anchorMax, float inset = 0.0f) {
  return {anchorMin, anchorMax, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset}};
}

struct TextStyle {
  int fontSize;
  TextAnchor alignment;
  Color color;
};

// Gives the object a RectTransform when it has none (a plain group), then sets its frame.
void Place(Object* object, const UiFrame& frame);
void Dress(Text* text, const TextStyle& style);

}  // namespace game
