#include "game/scenes/UiLayout.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace game {

void Place(Object* object, const UiFrame& frame) {
  auto* rect = object->GetComponent<RectTransform>();
  if (!rect) rect = object->AddComponent<RectTransform>();
  rect->anchorMin = frame.anchorMin;
  rect->anchorMax = frame.anchorMax;
  rect->pivot = frame.pivot;
  rect->anchoredPosition = frame.position;
  rect->sizeDelta = frame.size;
}

void Dress(Text* text, const TextStyle& style) {
  text->fontSize = style.fontSize;
  text->alignment = style.alignment;
  text->color = style.color;
}

}  // namespace game
