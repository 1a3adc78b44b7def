#pragma once
// The input of one frame, built from raw events: touches with their phases, the primary pointer and its
// buttons, keys, typed text, the device acceleration and the screen size.
//
// Frame rules:
// - BeginFrame drops touches that ended or were cancelled in the previous frame, marks the others
//   Stationary with a zero delta, and clears the "this frame" flags (button and key down/up, text).
// - A touch that begins and ends within one frame's events is seen as Began in this frame and Ended in
//   the next, so no tap is lost; the same holds for a button or key pressed and released in one frame,
//   and for a finger or button that comes back down in the frame it went up. Such events, and every
//   later event of the same finger, button or key, are carried over to the next frame in order.
// - Touches drive the primary pointer (the first finger down moves it and holds button 0), and the
//   primary mouse button drives a touch (mouse as touch), each only for events of the other kind, so a
//   desktop mouse and a phone screen both give touches and a pointer. Either can be switched off.
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace engine {

class InputState {
 public:
  static constexpr int kPointerButtons = 3;
  static constexpr int kDefaultScreenWidth = 1280;
  static constexpr int kDefaultScreenHeight = 720;

  bool touchesDrivePointer = true;
  bool pointerDrivesTouch = true;

  // Ages the previous frame's state, then applies the events carried over from it.
  void BeginFrame();
  void Apply(const InputEvent& event);
  std::span<const Touch> touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // The touch at `index` (0 .. touchCount-1), in the order the fingers came down; out of range gives a
  // logged error and an Ended touch with id -1.
  Touch GetTouch(int index) const;

  Vector2 pointerPosition() const { return pointerPosition_; }
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;

  bool GetKey(KeyCode key) const;
  bool GetKeyDown(KeyCode key) const;
  bool GetKeyUp(KeyCode key) const;
  bool anyKey() const;
  const std::string& inputString() const { return inputString_; }

  Vector3 acceleration() const { return acceleration_; }
  // A game controller axis as last reported; 0 without a controller.
  float GetAxis(ControllerAxis axis) const;
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }

 private:
  struct Switch {  // a button or a key
    bool held = false;
    bool down = false;  // went down this frame
    bool up = false;    // went up this frame
  };
  struct Deferral {
    enum Channel { Finger, Button, Key } channel;
    int id;
  };

  void ApplyTouchDown(const InputEvent& event, bool fromPointer);
  void ApplyTouchMove(const InputEvent& event, bool fromPointer);
  void ApplyTouchEnd(const InputEvent& event, TouchPhase phase, bool fromPointer);
  void ApplyButton(const InputEvent& event, bool down);
  void ApplyKey(const InputEvent& event, bool down);
  bool Deferred(Deferral::Channel channel, int id) const;
  void Defer(Deferral::Channel channel, int id, const InputEvent& event);
  Touch* FindTouch(int fingerId);
  int FreeFingerId() const;

  std::vector<Touch> touches_;
  std::array<Switch, kPointerButtons> buttons_{};
  std::array<Switch, kKeyCodeCount> keys_{};
  Vector2 pointerPosition_;
  std::string inputString_;
  Vector3 acceleration_;
  std::array<float, static_cast<std::size_t>(ControllerAxis::Count)> axes_{};
  int screenWidth_ = kDefaultScreenWidth;
  int screenHeight_ = kDefaultScreenHeight;

  int pointerFinger_ = -1;  // the finger that drives the pointer, -1 when none
  int mouseFinger_ = -1;    // the touch made by the primary mouse button, -1 when none
  std::vector<Deferral> deferrals_;
  std::vector<InputEvent> carried_;
};

}  // namespace engine
