#pragma once
// The pointer ray cast over the widgets: every graphic a screen point hits, topmost first. A graphic
// counts when it is a ray cast target, active and enabled, on a canvas that is shown (every canvas above
// it enabled), not under a canvas group that lets rays through, and the point is inside its rectangle.
// Topmost: higher canvas sorting order first; within one order, the later in drawing order (depth
// first through the hierarchy, children after their parent, siblings in order) first.
#include "engine/math/Vector2.h"

#include <vector>

namespace engine {

class Graphic;
class Object;

struct RaycastResult {
  Graphic* graphic = nullptr;
  Object* gameObject = nullptr;
  int sortingOrder = 0;
  int drawOrder = 0;
};

namespace UiRaycast {
std::vector<RaycastResult> All(Vector2 screenPoint);
bool Any(Vector2 screenPoint);
}  // namespace UiRaycast

}  // namespace engine
