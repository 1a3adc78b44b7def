#pragma once
// The one object that routes the pointer to the widgets and keeps the selected one. Each frame, before
// any fixed step or Update (the UI system runs it right after input), it:
// - on a press of the primary pointer: casts the ray, gives the press to the widget under the topmost
//   hit (the nearest enabled Selectable at or above it; a non-interactable one takes the press
//   but does nothing), and selects that widget, or clears the selection when there is none;
// - while held: drags sliders, or, once the pointer has moved more than pixelDragThreshold inside a
//   scroll view, scrolls it (which cancels the click);
// - on release: clicks the pressed widget when the pointer is still over it;
// - passes the frame's typed text, Backspace, Return and Escape to a focused input field.
// The first enabled EventSystem is the current one.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UiRaycast.h"

#include <vector>

namespace engine {

class Object;
class Selectable;
class ScrollRect;

class EventSystem : public Component {
 public:
  float pixelDragThreshold = 10.0f;

  static EventSystem* current();

  Object* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(Object* selected);

  // Whether a screen point, or the primary pointer now, is over a widget the ray cast hits.
  static bool IsPointerOverUIElement(Vector2 screenPoint);
  static bool IsPointerOverGameObject();
  static std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) { return UiRaycast::All(screenPoint); }

  // One frame of pointer and keyboard routing (the UI system calls it).
  void Process();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void PointerDown(Vector2 at);
  void PointerHeld(Vector2 at);
  void PointerUp(Vector2 at);
  void RouteTyping();

  Ref<Object> selected_;
  Ref<Selectable> pressed_;
  Ref<ScrollRect> scrollUnderPress_;
  bool scrolling_ = false;
  Vector2 pressPosition_;
  Vector2 lastPointer_;
  bool selecting_ = false;
};

}  // namespace engine
