#pragma once
// A push button: clicking it (or Press from code) runs onClick while it is interactable.
#include "engine/core/CallbackList.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
 public:
  CallbackList<> onClick;

  // Clicks the button as the player would; returns whether it was interactable (and so clicked).
  bool Press();

  void OnPointerClick() override { Press(); }
};

}  // namespace engine
