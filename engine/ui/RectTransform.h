#pragma once
// The layout frame of a widget: where it sits inside its parent's frame and how big it is.
//
// Anchors (0..1 in each axis of the parent's rectangle) give a reference box in the parent; the widget's
// size is that box's size plus `sizeDelta`; its pivot (0..1 inside the widget) sits at the point of the
// box picked by the pivot, moved by `anchoredPosition`. The object's Transform adds its local rotation
// about the screen normal and its local x/y scale, both about the pivot; its local position is not used.
// Units are canvas pixels; a root canvas covers the screen (Screen::width x height / scaleFactor) with the
// origin at the bottom-left, so canvas pixels are screen pixels at scale factor 1.
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Rect.h"

#include <array>

namespace engine {

class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100.0f, 100.0f};

  // The widget's rectangle in its own frame (the pivot at the origin), before rotation and scale.
  Rect rect() const;
  Vector2 size() const { return rect().size(); }
  // Sets the size along one axis (0 x, 1 y) whatever the anchors are.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // Screen pixels of the four corners: bottom-left, top-left, top-right, bottom-right.
  std::array<Vector2, 4> GetWorldCorners() const;
  // The pivot on the screen, and a move that puts it at a screen point (by changing anchoredPosition).
  Vector2 position() const;
  void SetPosition(Vector2 screenPoint);
  // Whether a screen point falls inside the widget's (rotated, scaled) rectangle.
  bool ContainsScreenPoint(Vector2 screenPoint) const;
  // A screen point in the widget's own frame (pivot at the origin); false when the frame is degenerate.
  bool ScreenPointToLocal(Vector2 screenPoint, Vector2& local) const;

  // The RectTransform of the parent object, or nullptr for a root frame.
  RectTransform* parentRect() const;

  // The map from this frame (pivot at the origin) to screen pixels.
  struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx, y' = b x + d y + ty
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine operator*(const Affine& o) const;  // o first, then this
    bool Invert(Affine& inverse) const;
  };
  Affine localToScreen() const;

  // Where the frame lies given its parent's rectangle (in the parent's own frame), or, for a root
  // frame (parentRect null), on the screen at `scaleFactor` canvas pixels per screen pixel; a root that
  // `coversScreen` (a root canvas) fills it. toParent maps this frame into the parent's frame (into
  // screen pixels for a root). For walks over many frames that know their parents already.
  struct Placement {
    Rect rect;
    Affine toParent;
  };
  Placement Place(const Rect* parentRect, float scaleFactor, bool coversScreen) const;

 private:
  Placement placement() const;
};

}  // namespace engine
