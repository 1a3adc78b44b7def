/*
 * Works out on each call, from the live object, canvas group and event system, whether a widget
 * can be used and whether it is selected.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

bool Selectable::isSelected() const {
  const EventSystem* events = EventSystem::current();
  return events && events->currentSelectedGameObject() == gameObject();
}

}  // namespace engine
