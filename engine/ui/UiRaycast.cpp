#include "engine/ui/UiRaycast.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

namespace {

// What a walk down the hierarchy carries from a parent to its children.
struct Inherited {
  const Canvas* canvas = nullptr;  // nearest canvas above
  bool shown = true;               // every canvas so far enabled
  int order = 0;                   // the canvas order drawn at
  bool raysPass = false;           // a canvas group above lets rays through
  bool hasFrame = false;           // the parent has a RectTransform
  Rect frame;                      // its rectangle, in its own frame
  RectTransform::Affine toScreen;  // its map to the screen
};

// One walk in drawing order (depth first, roots in creation order, children after their parent), so
// every frame is placed once from its parent's placement.
class Walk {
 public:
  explicit Walk(Vector2 point) : point_(point) {}

  void Visit(const Transform* node, Inherited state) {
    const Object* object = node->gameObject();
    if (!object->activeSelf()) return;
    const int drawOrder = next_++;

    const RectTransform* frame = nullptr;
    std::vector<Graphic*> graphics;
    const Canvas* ownCanvas = nullptr;
    for (int i = 0; i < object->componentCount(); ++i) {
      Component* c = object->GetComponentAt(i);
      if (!c || c->lifecycle().destroyed) continue;
      if (auto* g = dynamic_cast<Graphic*>(c)) {
        graphics.push_back(g);
      } else if (auto* r = dynamic_cast<RectTransform*>(c)) {
        if (!frame) frame = r;
      } else if (auto* canvas = dynamic_cast<Canvas*>(c)) {
        if (!ownCanvas) ownCanvas = canvas;
      } else if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
        if (!group->enabled()) continue;
        // A group that ignores its parents starts over; the others add their say.
        state.raysPass = (group->ignoreParentGroups ? false : state.raysPass) || !group->blocksRaycasts;
      }
    }
    if (ownCanvas) {
      if (!state.canvas || ownCanvas->overrideSorting) state.order = ownCanvas->sortingOrder;
      state.shown = state.shown && ownCanvas->enabled();
      state.canvas = ownCanvas;
    }

    Inherited below = state;
    below.hasFrame = false;
    if (frame) {
      const RectTransform::Placement placed =
          frame->Place(state.hasFrame ? &state.frame : nullptr, state.canvas ? state.canvas->scaleFactor : 1.0f,
                       !state.hasFrame && ownCanvas);
      below.hasFrame = true;
      below.frame = placed.rect;
      below.toScreen = state.hasFrame ? state.toScreen * placed.toParent : placed.toParent;
      if (state.canvas && state.shown && !state.raysPass) Test(graphics, below, drawOrder);
    }
    for (int i = 0; i < node->childCount(); ++i) Visit(node->GetChild(i), below);
  }

  std::vector<RaycastResult> results;

 private:
  void Test(const std::vector<Graphic*>& graphics, const Inherited& placed, int drawOrder) {
    bool inside = false, tested = false;
    for (Graphic* g : graphics) {
      if (!g->raycastTarget || !g->enabled()) continue;
      if (!tested) {
        tested = true;
        RectTransform::Affine toLocal;
        inside = placed.toScreen.Invert(toLocal) && placed.frame.Contains(toLocal.Apply(point_));
      }
      if (!inside) return;
      results.push_back(RaycastResult{g, g->gameObject(), placed.order, drawOrder});
    }
  }

  Vector2 point_;
  int next_ = 0;
};

}  // namespace

std::vector<RaycastResult> UiRaycast::All(Vector2 screenPoint) {
  Walk walk(screenPoint);
  Object::ForEachObject([&](Object* o) {
    if (!o->transform()->parent()) walk.Visit(o->transform(), Inherited{});
    return true;
  });
  std::stable_sort(walk.results.begin(), walk.results.end(), [](const RaycastResult& a, const RaycastResult& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    return a.drawOrder > b.drawOrder;
  });
  return std::move(walk.results);
}

bool UiRaycast::Any(Vector2 screenPoint) { return !All(screenPoint).empty(); }

}  // namespace engine
