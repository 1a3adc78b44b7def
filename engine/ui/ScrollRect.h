#pragma once
// A scroll view: a content frame larger than its viewport, moved by the pointer dragging inside the
// viewport or by code through the normalised position (0 shows the left / bottom end of the content,
// 1 the right / top end). The content stays within its bounds; there is no inertia or elastic edge.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // the scroll view's own frame when unset
  bool horizontal = true;
  bool vertical = true;
  CallbackList<Vector2> onValueChanged;

  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 position);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }

  // From the event system: the pointer moved by `screenDelta` while dragging this view.
  void OnDrag(Vector2 screenDelta);

 private:
  RectTransform* view() const;
  // The content's bounds in the viewport's frame, and the viewport's own rectangle.
  bool Bounds(Vector2& contentMin, Vector2& contentMax, Vector2& viewMin, Vector2& viewMax) const;
  // Moves the content by `delta` in the viewport's frame.
  void MoveContent(Vector2 delta);
};

}  // namespace engine
