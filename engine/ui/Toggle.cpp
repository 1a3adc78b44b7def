/*
 * Switches toggles and keeps groups exclusive. SetIsOn decides whether a change is allowed and
 * Change carries it out. A group keeps no member list: it searches for the toggles that refer to
 * it.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Object.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  ToggleGroup* g = group.get();
  if (!on && g && !g->allowSwitchOff) return;  // one of the group stays on
  Change(on, true);
}

void Toggle::Change(bool on, bool notify) {
  // Set before the others go off, so their callbacks already see this toggle on.
  isOn_ = on;
  if (on) {
    if (ToggleGroup* g = group.get()) {
      for (Toggle* other : g->toggles())
        if (other != this && other->isOn_) other->Change(false, true);
    }
  }
  if (notify) onValueChanged.Invoke(on);
}

bool Toggle::Press() {
  if (!IsInteractable()) return false;
  SetIsOn(!isOn_);
  return true;
}

std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : Object::FindObjectsOfType<Toggle>(true))
    if (t->group.get() == this) out.push_back(t);
  return out;
}

bool ToggleGroup::AnyTogglesOn() const {
  for (Toggle* t : toggles())
    if (t->isOn()) return true;
  return false;
}

// Goes straight to Change, past the allowSwitchOff check, so none may be left on.
void ToggleGroup::SetAllTogglesOff() {
  for (Toggle* t : toggles())
    if (t->isOn()) t->Change(false, true);
}

}  // namespace engine
