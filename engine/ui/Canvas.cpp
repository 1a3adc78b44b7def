/*
 * Answers questions about nested canvases by climbing from canvas to parent canvas.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// Starts at the parent transform, so a canvas never finds itself and the climbs end.
Canvas* ParentCanvas(const Canvas* canvas) {
  const Transform* parent = canvas->transform()->parent();
  return parent ? parent->gameObject()->GetComponentInParent<Canvas>(true) : nullptr;
}
}  // namespace

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  for (Canvas* up = ParentCanvas(this); up; up = ParentCanvas(up)) root = up;
  return root;
}

// A child with order 5 and no override under a root with order 2 gives 2.
int Canvas::effectiveSortingOrder() const {
  const Canvas* c = this;
  while (!c->overrideSorting) {
    const Canvas* up = ParentCanvas(c);
    if (!up) break;
    c = up;
  }
  return c->sortingOrder;
}

bool Canvas::visible() const {
  for (const Canvas* c = this; c; c = ParentCanvas(c))
    if (!c->isActiveAndEnabled()) return false;
  return true;
}

}  // namespace engine
