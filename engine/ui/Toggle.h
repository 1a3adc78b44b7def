#pragma once
// An on/off switch. A click flips it; onValueChanged runs with the new state whenever it changes.
// Toggles of one ToggleGroup are exclusive: turning one on turns the others off.
#include "engine/core/CallbackList.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable {
 public:
  CallbackList<bool> onValueChanged;
  Ref<ToggleGroup> group;

  bool isOn() const { return isOn_; }
  // Refused (stays on) when it is the last one on in a group that does not allow switching off.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
  // Clicks the toggle as the player would; returns whether it was interactable.
  bool Press();

  void OnPointerClick() override { Press(); }

 private:
  friend class ToggleGroup;
  void Change(bool on, bool notify);
  bool isOn_ = false;
};

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  // Toggles whose group is this one, in creation order.
  std::vector<Toggle*> toggles() const;
  bool AnyTogglesOn() const;
  void SetAllTogglesOff();
};

}  // namespace engine
