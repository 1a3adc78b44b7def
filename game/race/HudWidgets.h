#pragma once
// Showing and hiding the HUD's optional widgets: each may be absent, and then nothing happens.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace game {

inline void SetShown(engine::Object* object, bool shown) {
  if (object) object->SetActive(shown);
}

template <typename T>
void SetShown(const engine::Ref<T>& widget, bool shown) {
  if (widget) widget->gameObject()->SetActive(shown);
}

// The widget is there and switched on itself.
template <typename T>
bool Shown(const engine::Ref<T>& widget) {
  return widget && widget->gameObject()->activeSelf();
}

}  // namespace game
