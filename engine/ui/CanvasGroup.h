#pragma once
// Settings shared by a whole subtree of widgets: an alpha multiplied into their colours, whether they
// can be used, and whether they stop the pointer ray cast. Groups nest (alphas multiply, a false
// anywhere wins) up to a group that ignores its parent groups. A disabled group has no effect.
#include "engine/core/Component.h"

namespace engine {

class Object;

class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // What the groups at and above `object` add up to.
  static float EffectiveAlpha(const Object* object);
  static bool AllowsInteraction(const Object* object);
  static bool AllowsRaycasts(const Object* object);
};

}  // namespace engine
