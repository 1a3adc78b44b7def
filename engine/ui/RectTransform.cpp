/*
 * Computes widget layout from anchors, pivot and size, and maps between a frame and the screen.
 * Place does the arithmetic for one frame; placement feeds it the parent's rectangle or, for a
 * root, the canvas scale. localToScreen chains the resulting toParent maps up to the root, and the
 * hit tests, corners and SetPosition build on that map or its inverse. Nothing is cached, so each
 * query walks the parents again.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"

#include <cmath>

namespace engine {

RectTransform::Affine RectTransform::Affine::operator*(const Affine& o) const {
  Affine r;
  r.a = a * o.a + c * o.b;
  r.b = b * o.a + d * o.b;
  r.c = a * o.c + c * o.d;
  r.d = b * o.c + d * o.d;
  // This map's linear part also acts on the shift of `o`: a scale of 2 times a shift of 5 gives
  // 10.
  r.tx = a * o.tx + c * o.ty + tx;
  r.ty = b * o.tx + d * o.ty + ty;
  return r;
}

// `inverse` must be another object than this one, since its fields are written while ours are
// still being read. On a near-zero determinant, such as a scale of 0 on one axis, it stays
// untouched.
bool RectTransform::Affine::Invert(Affine& inverse) const {
  const float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) return false;
  inverse.a = d / det;
  inverse.b = -b / det;
  inverse.c = -c / det;
  inverse.d = a / det;
  inverse.tx = -(inverse.a * tx + inverse.c * ty);
  inverse.ty = -(inverse.b * tx + inverse.d * ty);
  return true;
}

RectTransform* RectTransform::parentRect() const {
  const Transform* parent = transform()->parent();
  return parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
}

RectTransform::Placement RectTransform::Place(const Rect* parentRect, float scaleFactor, bool coversScreen) const {
  Placement out;
  Rect parentLocal;
  if (parentRect) {
    parentLocal = *parentRect;
    // The root's toParent already carries the canvas scale; applying it again in a child would
    // double it.
    scaleFactor = 1.0f;
  } else {
    // Zero, negative and NaN factors become 1 before the division below.
    if (!(scaleFactor > 0.0f)) scaleFactor = 1.0f;
    parentLocal = Rect(0, 0, float(Screen::width()) / scaleFactor, float(Screen::height()) / scaleFactor);
  }
  Vector2 pivotInParent;
  const bool rootCanvas = !parentRect && coversScreen;
  // A root canvas ignores its anchors, offsets, rotation and scale. A 1920x1080 screen at factor 2
  // gives 960x540; with the pivot at 0.5 the rectangle starts at (-480, -270) and the pivot lies
  // at (480, 270).
  if (rootCanvas) {
    out.rect = Rect(-pivot.x * parentLocal.width, -pivot.y * parentLocal.height, parentLocal.width, parentLocal.height);
    pivotInParent = {parentLocal.x + pivot.x * parentLocal.width, parentLocal.y + pivot.y * parentLocal.height};
  } else {
    const Vector2 boxMin{parentLocal.x + anchorMin.x * parentLocal.width,
                         parentLocal.y + anchorMin.y * parentLocal.height};
    const Vector2 boxMax{parentLocal.x + anchorMax.x * parentLocal.width,
                         parentLocal.y + anchorMax.y * parentLocal.height};
    // In a parent 800 wide, anchors 0 to 1 with a sizeDelta of -20 give 780; anchors that meet
    // give a zero box, so sizeDelta is the size.
    const Vector2 size = (boxMax - boxMin) + sizeDelta;
    pivotInParent = boxMin + Vector2::Scale(boxMax - boxMin, pivot) + anchoredPosition;
    out.rect = Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
  }

  Affine own;
  if (!rootCanvas) {
    // Rotation about the screen normal: where the Transform's rotation takes the x axis.
    const Vector3 x = transform()->localRotation() * Vector3::right;
    const float angle = std::atan2(x.y, x.x);
    const Vector3 scale = transform()->localScale();
    const float cs = std::cos(angle), sn = std::sin(angle);
    // (a, b) is where the x axis goes and (c, d) the y axis: at 90 degrees and scale 1 they are
    // (0, 1) and (-1, 0).
    own.a = cs * scale.x;
    own.b = sn * scale.x;
    own.c = -sn * scale.y;
    own.d = cs * scale.y;
  }
  own.tx = pivotInParent.x;
  own.ty = pivotInParent.y;
  if (parentRect) {
    out.toParent = own;
  } else {
    Affine toScreen;
    toScreen.a = toScreen.d = scaleFactor;
    // Scaling comes last so that it covers the pivot offset too: (480, 270) at factor 2 lands on
    // (960, 540).
    out.toParent = toScreen * own;
  }
  return out;
}

RectTransform::Placement RectTransform::placement() const {
  if (const RectTransform* parent = parentRect()) {
    const Rect parentLocal = parent->rect();
    return Place(&parentLocal, 1.0f, false);
  }
  // A root frame lies on the screen, in canvas pixels of its canvas (or screen pixels without one).
  const Canvas* own = gameObject()->GetComponent<Canvas>();
  // The frame's own canvas wins, and only that one makes the frame cover the screen; a canvas
  // found further up lends just its scale.
  const Canvas* canvas = own ? own : gameObject()->GetComponentInParent<Canvas>(true);
  return Place(nullptr, canvas ? canvas->scaleFactor : 1.0f, own != nullptr);
}

Rect RectTransform::rect() const { return placement().rect; }

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  const Rect current = rect();
  if (axis == 0) {
    // Adding the difference leaves the anchor box out of it: a width of 780 with sizeDelta -20,
    // set to 400, gives -400.
    sizeDelta.x += size - current.width;
  } else {
    sizeDelta.y += size - current.height;
  }
}

RectTransform::Affine RectTransform::localToScreen() const {
  const Affine own = placement().toParent;
  if (const RectTransform* parent = parentRect()) return parent->localToScreen() * own;
  return own;
}

std::array<Vector2, 4> RectTransform::GetWorldCorners() const {
  const Rect r = rect();
  const Affine m = localToScreen();
  return {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMin(), r.yMax()}), m.Apply({r.xMax(), r.yMax()}),
          m.Apply({r.xMax(), r.yMin()})};
}

Vector2 RectTransform::position() const { return localToScreen().Apply(Vector2::zero); }

void RectTransform::SetPosition(Vector2 screenPoint) {
  // Moving the pivot by d in the parent's frame moves it by the parent's map of d on the screen.
  Affine parentMap;
  if (const RectTransform* parent = parentRect()) {
    parentMap = parent->localToScreen();
  } else {
    if (gameObject()->GetComponent<Canvas>()) return;  // a root canvas covers the screen; it does not move
    const Canvas* canvas = gameObject()->GetComponentInParent<Canvas>(true);
    // Falls back to 1 just as Place does, so both agree on the root's scale.
    parentMap.a = parentMap.d = canvas && canvas->scaleFactor > 0.0f ? canvas->scaleFactor : 1.0f;
  }
  Affine inverse;
  if (!parentMap.Invert(inverse)) return;
  // Subtracting two mapped points cancels the parent's translation: at factor 2, a move of 20
  // screen pixels adds 10.
  anchoredPosition += inverse.Apply(screenPoint) - inverse.Apply(position());
}

bool RectTransform::ScreenPointToLocal(Vector2 screenPoint, Vector2& local) const {
  Affine inverse;
  if (!localToScreen().Invert(inverse)) return false;
  local = inverse.Apply(screenPoint);
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
  Vector2 local;
  // Testing in local space lets the plain rectangle check serve rotated and scaled widgets; a
  // degenerate frame contains no point.
  return ScreenPointToLocal(screenPoint, local) && rect().Contains(local);
}

}  // namespace engine
