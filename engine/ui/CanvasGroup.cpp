/*
 * Combines the settings of the canvas groups at and above an object. One shared upward walk serves
 * the three queries, each with its own visitor.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {
// Visits the enabled groups from `object` upwards until one ignores its parents; the visitor returns
// false to stop early.
template <typename Visit>
void ForEachGroup(const Object* object, Visit visit) {
  for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
    for (CanvasGroup* group : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (!group->enabled()) continue;
      if (!visit(*group)) return;
      // Tested after the visit, so the ignoring group's own settings still count.
      if (group->ignoreParentGroups) return;
    }
  }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const Object* object) {
  float alpha = 1.0f;
  ForEachGroup(object, [&](const CanvasGroup& g) {
    // Each alpha is clamped before multiplying, so 0.5 under a parent at 2 gives 0.5.
    alpha *= Mathf::Clamp01(g.alpha);
    return true;
  });
  return alpha;
}

bool CanvasGroup::AllowsInteraction(const Object* object) {
  bool allowed = true;
  // The assignment's value is also the visitor's result, so the first false ends the walk and
  // stays the answer.
  ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.interactable; });
  return allowed;
}

bool CanvasGroup::AllowsRaycasts(const Object* object) {
  bool allowed = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.blocksRaycasts; });
  return allowed;
}

}  // namespace engine
