/*
 * Scrolls by moving the content's frame and keeps no scroll position of its own. Bounds measures
 * content and viewport in the viewport's frame; normalizedPosition, SetNormalizedPosition and
 * OnDrag work from those numbers, and the last two pass a limited delta to MoveContent, which
 * applies it and notifies.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/Object.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

RectTransform* ScrollRect::view() const {
  if (RectTransform* v = viewport.get()) return v;
  return gameObject()->GetComponent<RectTransform>();
}

bool ScrollRect::Bounds(Vector2& contentMin, Vector2& contentMax, Vector2& viewMin, Vector2& viewMax) const {
  const RectTransform* c = content.get();
  const RectTransform* v = view();
  if (!c || !v) return false;
  RectTransform::Affine toView;
  if (!v->localToScreen().Invert(toView)) return false;
  contentMin = {Mathf::Infinity, Mathf::Infinity};
  contentMax = {Mathf::NegativeInfinity, Mathf::NegativeInfinity};
  // Going through the screen works whatever parents lie between the two frames; rotated content is
  // measured by its bounding box.
  for (Vector2 corner : c->GetWorldCorners()) {
    const Vector2 p = toView.Apply(corner);
    contentMin = Vector2::Min(contentMin, p);
    contentMax = Vector2::Max(contentMax, p);
  }
  const Rect r = v->rect();
  viewMin = r.min();
  viewMax = r.max();
  return true;
}

Vector2 ScrollRect::normalizedPosition() const {
  Vector2 cMin, cMax, vMin, vMax;
  if (!Bounds(cMin, cMax, vMin, vMax)) return Vector2::zero;
  Vector2 result;
  for (int axis = 0; axis < 2; ++axis) {
    const float hidden = (cMax[axis] - cMin[axis]) - (vMax[axis] - vMin[axis]);
    // Content from -150 to 150 in a view from -50 to 50 hides 200, giving 100 / 200 = 0.5. Content
    // that fits reports 0, which also avoids dividing by zero.
    result[axis] = hidden > 0.0f ? Mathf::Clamp01((vMin[axis] - cMin[axis]) / hidden) : 0.0f;
  }
  return result;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
  Vector2 cMin, cMax, vMin, vMax;
  if (!Bounds(cMin, cMax, vMin, vMax)) return;
  Vector2 delta;
  const bool allowed[2] = {horizontal, vertical};
  for (int axis = 0; axis < 2; ++axis) {
    const float hidden = (cMax[axis] - cMin[axis]) - (vMax[axis] - vMin[axis]);
    if (hidden <= 0.0f || !allowed[axis]) continue;
    // With the same sizes, 0.25 wants the minimum at -50 - 50 = -100, a delta of 50 from -150.
    const float wantedMin = vMin[axis] - Mathf::Clamp01(position[axis]) * hidden;
    delta[axis] = wantedMin - cMin[axis];
  }
  MoveContent(delta);
}

void ScrollRect::OnDrag(Vector2 screenDelta) {
  const RectTransform* v = view();
  Vector2 cMin, cMax, vMin, vMax;
  if (!v || !Bounds(cMin, cMax, vMin, vMax)) return;
  RectTransform::Affine toView;
  if (!v->localToScreen().Invert(toView)) return;
  // Subtracting the mapped origin removes the translation, leaving a pure movement.
  Vector2 delta = toView.Apply(screenDelta) - toView.Apply(Vector2::zero);
  const bool allowed[2] = {horizontal, vertical};
  for (int axis = 0; axis < 2; ++axis) {
    const float hidden = (cMax[axis] - cMin[axis]) - (vMax[axis] - vMin[axis]);
    if (!allowed[axis] || hidden <= 0.0f) {
      delta[axis] = 0.0f;
      continue;
    }
    // Keep the content over the whole viewport: its min between vMin - hidden and vMin.
    const float newMin = std::clamp(cMin[axis] + delta[axis], vMin[axis] - hidden, vMin[axis]);
    // Only the part that fits is kept: with the view's minimum at -50 and the content's at -60, a
    // drag of 30 moves 10.
    delta[axis] = newMin - cMin[axis];
  }
  MoveContent(delta);
}

void ScrollRect::MoveContent(Vector2 delta) {
  // A drag against the end stops here, so listeners hear nothing. Callers have already had Bounds
  // succeed, which guarantees the content and view used below.
  if (delta == Vector2::zero) return;
  RectTransform* c = content.get();
  const RectTransform* v = view();
  // delta is in the viewport's frame; the content moves in its parent's.
  const RectTransform::Affine viewToScreen = v->localToScreen();
  const Vector2 screenDelta = viewToScreen.Apply(delta) - viewToScreen.Apply(Vector2::zero);
  c->SetPosition(c->position() + screenDelta);
  // Measured again after the move, so listeners get the position actually reached.
  onValueChanged.Invoke(normalizedPosition());
}

}  // namespace engine
