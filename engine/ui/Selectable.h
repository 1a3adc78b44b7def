#pragma once
// The base of widgets the player uses (buttons, toggles, sliders, input fields): whether it can be used
// now, and the pointer and selection notifications the event system sends it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Selectable : public Component {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // the graphic that shows the widget's state; optional
  // Drawn instead of the target image's own sprite while the pointer holds the widget down; empty:
  // the held widget is only darkened.
  Sprite pressedSprite;

  // Usable now: interactable, active and enabled, and no canvas group above forbids it.
  bool IsInteractable() const;
  // Held down by the pointer at this moment.
  bool isPointerDown() const { return pointerDown_; }
  // The event system's selected object is this widget's.
  bool isSelected() const;

  // From the event system (see EventSystem.h).
  virtual void OnPointerDown(Vector2 screenPoint) { (void)screenPoint; pointerDown_ = true; }
  virtual void OnDrag(Vector2 screenPoint) { (void)screenPoint; }
  virtual void OnPointerUp() { pointerDown_ = false; }
  // A press and release over this widget.
  virtual void OnPointerClick() {}
  virtual void OnSelect() {}
  virtual void OnDeselect() {}

  void OnDisable() override { pointerDown_ = false; }

 private:
  bool pointerDown_ = false;
};

}  // namespace engine
