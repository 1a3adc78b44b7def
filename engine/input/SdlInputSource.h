#pragma once
// Desktop input from SDL events. The window, which pumps SDL's event queue, hands every event to Push;
// the input system takes what was pushed at the start of the next frame. The mouse is the pointer (and,
// through the input state, a touch), real touch-screen fingers are touches, the arrow keys and WASD tilt
// the device only when `keysTilt` is on (the driving controls read the keys themselves, with a steering
// ramp), and text input is typed text. A device's accelerometer (SDL's sensors) is the acceleration; the
// first game controller gives its sticks and triggers as controller axes, and its buttons as keys
// (A Enter, B Escape, Start Escape, the pad the arrows), so panels can be worked from the sofa.
//
// SDL's own emulation (mouse events made from fingers and fingers made from the mouse) is dropped, since
// the input state derives one from the other itself.
#include "engine/input/InputSource.h"

#include <cstdint>
#include <map>
#include <vector>

union SDL_Event;

namespace engine {

class SdlInputSource final : public InputSource {
 public:
  // Acceleration x (or y) while a steering key is held: about 30 degrees of tilt.
  float tiltAmount = 0.5f;
  bool keysTilt = false;

  explicit SdlInputSource(int windowWidth = 1280, int windowHeight = 720);
  ~SdlInputSource() override;

  // The window's drawable size in pixels; SDL y (downwards) is turned into y from the bottom.
  void SetWindowSize(int width, int height);
  void Push(const SDL_Event& event);

  void Poll(std::vector<InputEvent>& out) override;

 private:
  void PushTilt();
  void OpenDevices();
  void PushControllerButton(int button, bool down);
  int FingerId(std::int64_t sdlFinger, bool create);

  int width_;
  int height_;
  bool left_ = false, right_ = false, up_ = false, down_ = false;
  std::map<std::int64_t, int> fingers_;
  std::vector<InputEvent> pending_;
  void* controller_ = nullptr;     // SDL_GameController, the first one plugged in
  void* accelerometer_ = nullptr;  // SDL_Sensor
  bool subsystems_ = false;
};

}  // namespace engine
