/*
 * Turns each frame's pointer state into calls on widgets. Process compares the button edges and
 * hands over to PointerDown, PointerHeld or PointerUp, then to RouteTyping for the selected field.
 * A press stores its target in pressed_ and the enclosing scroll view in scrollUnderPress_; both
 * last until release or disable, and a drag that becomes a scroll gives up pressed_ early.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
Ref<EventSystem> currentSystem;

// The nearest enabled component of type T at or above `object`.
template <typename T>
T* NearestEnabled(Object* object) {
  for (Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
    for (T* c : t->gameObject()->GetComponents<T>())
      if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

Object* TopHit(Vector2 at) {
  std::vector<RaycastResult> hits = UiRaycast::All(at);
  return hits.empty() ? nullptr : hits.front().gameObject;
}
}  // namespace

EventSystem* EventSystem::current() {
  // A disabled holder counts as none, so another system's OnEnable can take its place.
  if (EventSystem* live = currentSystem.get(); live && live->isActiveAndEnabled()) return live;
  return nullptr;
}

void EventSystem::Awake() {
  if (Engine* engine = Engine::Current()) UiSystem::Install(*engine);
}

void EventSystem::OnEnable() {
  if (!current()) currentSystem = this;
}

void EventSystem::OnDisable() {
  if (currentSystem.get() == this) currentSystem.reset();
  pressed_.reset();
  scrollUnderPress_.reset();
  scrolling_ = false;
}

void EventSystem::SetSelectedGameObject(Object* selected) {
  // A nested call made from OnDeselect or OnSelect returns here and is not queued.
  if (selecting_ || selected_.get() == selected) return;
  selecting_ = true;  // a notification that selects again waits for this change to finish
  // Runs before selected_ changes, so an onEndEdit listener still sees the old selection.
  if (Selectable* old = NearestEnabled<Selectable>(selected_.get())) old->OnDeselect();
  selected_ = selected;
  if (selected) {
    if (Selectable* now = selected->GetComponent<Selectable>()) now->OnSelect();
  }
  selecting_ = false;
}

bool EventSystem::IsPointerOverUIElement(Vector2 screenPoint) { return UiRaycast::Any(screenPoint); }

bool EventSystem::IsPointerOverGameObject() { return UiRaycast::Any(Input::mousePosition()); }

void EventSystem::Process() {
  const Vector2 pointer = Input::mousePosition();
  if (Input::GetMouseButtonDown(0)) {
    PointerDown(pointer);
  } else if (Input::GetMouseButton(0)) {
    PointerHeld(pointer);
  }
  // Tested apart from the branch above, so a press and release within one frame still makes a
  // click.
  if (Input::GetMouseButtonUp(0)) PointerUp(pointer);
  // Stored after the handlers, which need the previous frame's position to compute movement.
  lastPointer_ = pointer;
  RouteTyping();
}

void EventSystem::PointerDown(Vector2 at) {
  Object* hit = TopHit(at);
  Selectable* target = NearestEnabled<Selectable>(hit);
  pressPosition_ = at;
  scrolling_ = false;
  // Searched from the hit, not from the target, so a press on a button inside a scroll view can
  // still turn into a scroll.
  scrollUnderPress_ = NearestEnabled<ScrollRect>(hit);
  pressed_ = target && target->IsInteractable() ? target : nullptr;
  // Selecting comes first, so the old field ends its edit before the new one takes focus in
  // OnPointerDown.
  SetSelectedGameObject(pressed_ ? pressed_->gameObject() : nullptr);
  if (Selectable* p = pressed_.get()) p->OnPointerDown(at);
}

void EventSystem::PointerHeld(Vector2 at) {
  if (at == lastPointer_) return;
  ScrollRect* scroll = scrollUnderPress_.get();
  if (scroll && !scrolling_ && Vector2::Distance(at, pressPosition_) > pixelDragThreshold) {
    scrolling_ = true;
    if (Selectable* p = pressed_.get()) p->OnPointerUp();  // the drag takes over: no click
    pressed_.reset();
    // Passes the whole way since the press, so the content catches up: with a threshold of 10, a
    // move of 10 does nothing and a move of 11 scrolls by 11.
    scroll->OnDrag(at - pressPosition_);
    return;
  }
  if (scrolling_) {
    if (scroll) scroll->OnDrag(at - lastPointer_);
    return;
  }
  if (Selectable* p = pressed_.get(); p && p->IsInteractable()) p->OnDrag(at);
}

void EventSystem::PointerUp(Vector2 at) {
  Selectable* was = pressed_.get();
  pressed_.reset();
  scrollUnderPress_.reset();
  scrolling_ = false;
  if (!was) return;
  was->OnPointerUp();
  // Casts again at the release point; landing on a child of the pressed widget still climbs to the
  // same Selectable and clicks.
  if (NearestEnabled<Selectable>(TopHit(at)) == was && was->IsInteractable()) was->OnPointerClick();
}

void EventSystem::RouteTyping() {
  InputField* field = NearestEnabled<InputField>(selected_.get());
  if (!field || !field->isFocused()) return;
  if (!field->IsEditable()) {
    field->DeactivateInputField();
    return;
  }
  // Text goes in before the ending keys are tested, so characters typed in the same frame as
  // Return reach onEndEdit.
  field->Type(Input::inputString());
  if (Input::GetKeyDown(KeyCode::Backspace)) field->Backspace();
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Escape)) field->DeactivateInputField();
}

}  // namespace engine
