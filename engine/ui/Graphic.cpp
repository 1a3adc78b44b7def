/*
 * Gives drawn widgets their frame, canvas and visibility, looked up on each call with nothing
 * cached here.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() {
  // Added only when missing, so a frame set up earlier keeps its layout.
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return gameObject()->GetComponentInParent<Canvas>(true); }

bool Graphic::IsDrawn() const {
  if (!isActiveAndEnabled()) return false;
  const Canvas* c = canvas();
  return c && c->visible();
}

// A colour alpha of 0.5 under groups that give 0.5 blends at 0.25.
float Graphic::EffectiveAlpha() const { return color.a * CanvasGroup::EffectiveAlpha(gameObject()); }

}  // namespace engine
