#include "engine/ui/UiRaycast.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

namespace {

// Drawing order of every object: depth first from the roots, roots in creation order.
std::unordered_map<const Object*, int> DrawingOrder() {
  std::unordered_map<const Object*, int> order;
  int next = 0;
  std::vector<const Transform*> stack;
  Object::ForEachObject([&](Object* o) {
    if (o->transform()->parent()) return true;
    stack.push_back(o->transform());
    while (!stack.empty()) {
      const Transform* t = stack.back();
      stack.pop_back();
      order[t->gameObject()] = next++;
      for (int i = t->childCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i));
    }
    return true;
  });
  return order;
}

std::vector<Graphic*> HitGraphics(Vector2 screenPoint) {
  std::vector<Graphic*> hits;
  for (Graphic* g : Object::FindObjectsOfType<Graphic>())
    if (g->IsRaycastHit(screenPoint)) hits.push_back(g);
  return hits;
}

}  // namespace

std::vector<RaycastResult> UiRaycast::All(Vector2 screenPoint) {
  std::vector<Graphic*> hits = HitGraphics(screenPoint);
  std::vector<RaycastResult> results;
  if (hits.empty()) return results;
  const auto order = DrawingOrder();
  for (Graphic* g : hits) {
    RaycastResult r;
    r.graphic = g;
    r.gameObject = g->gameObject();
    r.sortingOrder = g->canvas()->effectiveSortingOrder();
    r.drawOrder = order.at(g->gameObject());
    results.push_back(r);
  }
  std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    return a.drawOrder > b.drawOrder;
  });
  return results;
}

bool UiRaycast::Any(Vector2 screenPoint) { return !HitGraphics(screenPoint).empty(); }

}  // namespace engine
