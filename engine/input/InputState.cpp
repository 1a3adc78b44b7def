/*
 * Turns raw events into the input state that is read during one frame. BeginFrame ages the old
 * state and replays what was held back; Apply then routes each new event to a touch, button or key
 * handler, or stores its value directly. The handlers share carried_ and deferrals_: an event that
 * would hide an earlier change of the same finger, button or key is parked, and later ones queue
 * behind it. Mouse and touch feed each other through mouseFinger_ and pointerFinger_, and the
 * fromPointer flag keeps a mouse-made touch from driving the pointer back.
 */
#include "engine/input/InputState.h"

#include "engine/log/Log.h"
#include "engine/math/Mathf.h"

#include <algorithm>

namespace engine {

namespace {
bool Finished(const Touch& touch) {
  return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
}
}  // namespace

void InputState::BeginFrame() {
  // This must come before the loop below, which would otherwise turn ended touches into Stationary
  // ones that never leave the list.
  std::erase_if(touches_, Finished);
  for (Touch& touch : touches_) {
    touch.phase = TouchPhase::Stationary;
    touch.deltaPosition = Vector2::zero;
  }
  // Only the edges are cleared; held lasts until a release is applied.
  for (Switch& s : buttons_) s.down = s.up = false;
  for (Switch& s : keys_) s.down = s.up = false;
  inputString_.clear();

  // Events held back last frame come first, in their order.
  std::vector<InputEvent> carried = std::move(carried_);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly. Both lists must be
  // empty before the replay, because Apply may defer again: down, up, down, up of one button in a
  // single frame plays out as one change per frame over four frames.
  carried_.clear();
  deferrals_.clear();
  for (const InputEvent& event : carried) Apply(event);
}

void InputState::Apply(const InputEvent& event) {
  switch (event.kind) {
    case InputEventKind::PointerDown:
    case InputEventKind::PointerUp:
      // The id indexes buttons_ unchecked in ApplyButton, so the range is enforced here.
      if (event.id < 0 || event.id >= kPointerButtons) {
        Log::Error("Input: pointer button {} does not exist", event.id);
        return;
      }
      // Asked before looking at the button itself: with a release waiting, the button still reads
      // as held, and a following press would be dropped as a repeat instead of queued.
      if (Deferred(Deferral::Button, event.id)) return Defer(Deferral::Button, event.id, event);
      return ApplyButton(event, event.kind == InputEventKind::PointerDown);
    case InputEventKind::PointerMove:
      // Moves are not deferred, so the position follows the mouse even while a button event waits.
      // A touch made by the mouse is moved along with it.
      pointerPosition_ = event.position;
      if (mouseFinger_ >= 0) ApplyTouchMove(InputEvent::TouchMove(mouseFinger_, event.position), true);
      return;
    case InputEventKind::TouchDown:
    case InputEventKind::TouchMove:
    case InputEventKind::TouchUp:
    case InputEventKind::TouchCancel:
      if (Deferred(Deferral::Finger, event.id)) return Defer(Deferral::Finger, event.id, event);
      if (event.kind == InputEventKind::TouchDown) return ApplyTouchDown(event, false);
      if (event.kind == InputEventKind::TouchMove) return ApplyTouchMove(event, false);
      return ApplyTouchEnd(event, event.kind == InputEventKind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled,
                           false);
    case InputEventKind::KeyDown:
    case InputEventKind::KeyUp:
      return ApplyKey(event, event.kind == InputEventKind::KeyDown);
    case InputEventKind::Text:
      inputString_ += event.text;
      return;
    case InputEventKind::Acceleration:
      if (!Mathf::IsFinite(event.vector.x) || !Mathf::IsFinite(event.vector.y) || !Mathf::IsFinite(event.vector.z)) {
        Log::Error("Input: acceleration {} is not a number; the previous value is kept", event.vector);
        return;
      }
      acceleration_ = event.vector;
      return;
    case InputEventKind::ControllerAxis: {
      if (event.id < 0 || event.id >= static_cast<int>(ControllerAxis::Count) || !Mathf::IsFinite(event.vector.x)) {
        Log::Error("Input: controller axis {} reading {} refused", event.id, event.vector.x);
        return;
      }
      // Sticks read -1 .. 1, triggers 0 .. 1, whatever a driver reports.
      const bool trigger = event.id >= static_cast<int>(ControllerAxis::TriggerLeft);
      // A trigger reading of -0.2 is stored as 0, while a stick reading of -1.2 is stored as -1.
      axes_[static_cast<std::size_t>(event.id)] = Mathf::Clamp(event.vector.x, trigger ? 0.0f : -1.0f, 1.0f);
      return;
    }
    case InputEventKind::ScreenSize:
      if (event.width <= 0 || event.height <= 0) {
        Log::Error("Input: screen size {}x{} refused; it stays {}x{}", event.width, event.height, screenWidth_,
                   screenHeight_);
        return;
      }
      screenWidth_ = event.width;
      screenHeight_ = event.height;
      return;
  }
}

void InputState::ApplyTouchDown(const InputEvent& event, bool fromPointer) {
  // An ended touch stays listed until the next BeginFrame, so a finger that returns in the same
  // frame is found here and has to wait.
  if (Touch* touch = FindTouch(event.id)) {
    if (Finished(*touch)) return Defer(Deferral::Finger, event.id, event);  // lifted this frame: next frame
    Log::Warning("Input: finger {} came down while already down; taken as a move", event.id);
    return ApplyTouchMove(event, fromPointer);
  }
  touches_.push_back(Touch{event.id, event.position, Vector2::zero, TouchPhase::Began, 1});
  // Pointer ownership is decided only when a finger lands. A second finger that lands while the
  // first drives the pointer does not inherit it when the first lifts.
  if (fromPointer || !touchesDrivePointer || pointerFinger_ >= 0) return;
  Switch& primary = buttons_[0];
  if (primary.held || primary.up) return;  // the mouse owns the pointer this frame
  pointerFinger_ = event.id;
  primary.held = primary.down = true;
  pointerPosition_ = event.position;
}

void InputState::ApplyTouchMove(const InputEvent& event, bool fromPointer) {
  Touch* touch = FindTouch(event.id);
  if (!touch) {
    Log::Warning("Input: finger {} moved without touching down; ignored", event.id);
    return;
  }
  if (Finished(*touch)) return;
  // A touch that began this frame keeps Began and a zero delta, and only its position changes.
  // Otherwise several moves add up: 100 to 104 to 110 in one frame gives a delta of 10.
  if (touch->phase != TouchPhase::Began && !(event.position == touch->position)) {
    touch->deltaPosition += event.position - touch->position;
    touch->phase = TouchPhase::Moved;
  }
  touch->position = event.position;
  if (!fromPointer && event.id == pointerFinger_) pointerPosition_ = event.position;
}

void InputState::ApplyTouchEnd(const InputEvent& event, TouchPhase phase, bool fromPointer) {
  Touch* touch = FindTouch(event.id);
  if (!touch) {
    Log::Warning("Input: finger {} lifted without touching down; ignored", event.id);
    return;
  }
  if (Finished(*touch)) return;
  // Ending it now would overwrite Began before a reader saw it, so the end waits for the next
  // frame.
  if (touch->phase == TouchPhase::Began) return Defer(Deferral::Finger, event.id, event);
  // A lift may report a new position, whose last stretch still counts in the delta. A cancel event
  // carries no position, so the last known one stays.
  if (phase == TouchPhase::Ended && !(event.position == touch->position)) {
    touch->deltaPosition += event.position - touch->position;
    touch->position = event.position;
  }
  touch->phase = phase;
  // Lifting the finger that drives the pointer also releases button 0, which it pressed when it
  // landed.
  if (!fromPointer && event.id == pointerFinger_) {
    pointerFinger_ = -1;
    buttons_[0].held = false;
    buttons_[0].up = true;
    pointerPosition_ = touch->position;
  }
}

void InputState::ApplyButton(const InputEvent& event, bool down) {
  Switch& button = buttons_[event.id];
  if (down) {
    if (button.held) return;
    // Released earlier in this frame: a press now would show both edges at once, so it moves to
    // the next frame.
    if (button.up) return Defer(Deferral::Button, event.id, event);
    button.held = button.down = true;
    pointerPosition_ = event.position;
    if (event.id == 0 && pointerDrivesTouch) {
      // Taking an id that no listed touch uses keeps the mouse's touch apart from the real fingers
      // already down.
      mouseFinger_ = FreeFingerId();
      ApplyTouchDown(InputEvent::TouchDown(mouseFinger_, event.position), true);
    }
    return;
  }
  // A release without a press, or a second release, changes nothing.
  if (!button.held) return;
  if (button.down) return Defer(Deferral::Button, event.id, event);
  button.held = false;
  button.up = true;
  pointerPosition_ = event.position;
  if (event.id == 0 && mouseFinger_ >= 0) {
    // The touch is ended first because the call needs the id that the next line forgets.
    ApplyTouchEnd(InputEvent::TouchUp(mouseFinger_, event.position), TouchPhase::Ended, true);
    mouseFinger_ = -1;
  }
}

void InputState::ApplyKey(const InputEvent& event, bool down) {
  // Count would index one past the end of keys_, and None stands for no key.
  if (event.key == KeyCode::None || event.key == KeyCode::Count) return;
  const int id = static_cast<int>(event.key);
  if (Deferred(Deferral::Key, id)) return Defer(Deferral::Key, id, event);
  Switch& key = keys_[static_cast<std::size_t>(id)];
  if (down) {
    if (key.held) return;  // key repeat
    if (key.up) return Defer(Deferral::Key, id, event);
    key.held = key.down = true;
    return;
  }
  if (!key.held) return;
  if (key.down) return Defer(Deferral::Key, id, event);
  key.held = false;
  key.up = true;
}

bool InputState::Deferred(Deferral::Channel channel, int id) const {
  return std::any_of(deferrals_.begin(), deferrals_.end(),
                     [&](const Deferral& d) { return d.channel == channel && d.id == id; });
}

// The channel is marked once, but every event is appended, so carried_ keeps arrival order across
// all channels. The mark holds back the rest of that channel until the next BeginFrame clears it.
void InputState::Defer(Deferral::Channel channel, int id, const InputEvent& event) {
  if (!Deferred(channel, id)) deferrals_.push_back({channel, id});
  carried_.push_back(event);
}

// The pointer leads into touches_ and is invalid once a touch is added or erased.
Touch* InputState::FindTouch(int fingerId) {
  for (Touch& touch : touches_)
    if (touch.fingerId == fingerId) return &touch;
  return nullptr;
}

// Ids 0 and 2 in use give 1. Ended touches still count as in use until they are dropped, and the
// search stops because the list is finite.
int InputState::FreeFingerId() const {
  for (int id = 0;; ++id) {
    bool used = std::any_of(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == id; });
    if (!used) return id;
  }
}

Touch InputState::GetTouch(int index) const {
  if (index < 0 || index >= touchCount()) {
    Log::Error("Input: touch {} requested, {} present", index, touchCount());
    return Touch{-1, {}, {}, TouchPhase::Ended, 0};
  }
  return touches_[static_cast<std::size_t>(index)];
}

// An unknown button reads as not pressed, without the error that GetTouch logs for a bad index.
bool InputState::GetMouseButton(int button) const {
  return button >= 0 && button < kPointerButtons && buttons_[static_cast<std::size_t>(button)].held;
}
bool InputState::GetMouseButtonDown(int button) const {
  return button >= 0 && button < kPointerButtons && buttons_[static_cast<std::size_t>(button)].down;
}
bool InputState::GetMouseButtonUp(int button) const {
  return button >= 0 && button < kPointerButtons && buttons_[static_cast<std::size_t>(button)].up;
}

namespace {
bool ValidKey(KeyCode key) { return key != KeyCode::None && key != KeyCode::Count; }
}  // namespace

bool InputState::GetKey(KeyCode key) const { return ValidKey(key) && keys_[static_cast<std::size_t>(key)].held; }
bool InputState::GetKeyDown(KeyCode key) const { return ValidKey(key) && keys_[static_cast<std::size_t>(key)].down; }
bool InputState::GetKeyUp(KeyCode key) const { return ValidKey(key) && keys_[static_cast<std::size_t>(key)].up; }
// Pointer buttons count too, so a finger that drives the pointer also makes this true.
bool InputState::anyKey() const {
  return std::any_of(keys_.begin(), keys_.end(), [](const Switch& s) { return s.held; }) ||
         std::any_of(buttons_.begin(), buttons_.end(), [](const Switch& s) { return s.held; });
}

float InputState::GetAxis(ControllerAxis axis) const {
  // A negative value becomes a huge unsigned one, so the single comparison below rejects both ends
  // of the range.
  const auto i = static_cast<std::size_t>(axis);
  return i < axes_.size() ? axes_[i] : 0.0f;
}

}  // namespace engine
