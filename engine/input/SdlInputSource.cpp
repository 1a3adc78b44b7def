/*
 * Translates SDL events into engine input events and holds them until the next Poll. Push does
 * most of the work: it flips positions to a bottom-left origin, gives fingers small ids, and
 * scales stick, trigger and sensor readings to the engine's units. It also tracks the steering
 * keys, which can stand in for an accelerometer, and opens or closes devices as they come and go.
 * Everything is appended to pending_ in arrival order, and finger positions depend on the window
 * size kept by SetWindowSize.
 */
#include "engine/input/SdlInputSource.h"

#include <SDL.h>

#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The range cases rely on SDL and KeyCode both listing letters, digits and function keys in
// unbroken runs: SDLK_c is two past SDLK_a and so becomes A + 2, which is C. Reordering those runs
// in KeyCode would break the mapping.
KeyCode MapKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  switch (key) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN: return KeyCode::Return;
    // Both Enter keys share one code, so releasing either ends the hold.
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    default: return KeyCode::None;
  }
}

// SDL numbers the middle button before the right one, so the values cannot simply be shifted.
// Extra buttons give -1, which Push drops.
int MapButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

}  // namespace

SdlInputSource::SdlInputSource(int windowWidth, int windowHeight) {
  // This also queues a ScreenSize event, so the first Poll reports the window's size.
  SetWindowSize(windowWidth, windowHeight);
  // Controllers and sensors are extras: without them the mouse and keys still play.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) == 0) {
    // Remembered so that the destructor quits only subsystems that were started here.
    subsystems_ = true;
    OpenDevices();
  } else {
    Log::Info("Input: no game controllers or sensors ({})", SDL_GetError());
  }
}

SdlInputSource::~SdlInputSource() {
  // Devices are closed before the subsystems that own them are quit.
  if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
  if (accelerometer_) SDL_SensorClose(static_cast<SDL_Sensor*>(accelerometer_));
  if (subsystems_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

// Fills only the empty slots, so it can be called again whenever a device appears without
// disturbing one in use. The first suitable device that opens wins, and one that fails to open is
// passed over for the next.
void SdlInputSource::OpenDevices() {
  if (!controller_) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (!SDL_IsGameController(i)) continue;
      if (SDL_GameController* pad = SDL_GameControllerOpen(i)) {
        controller_ = pad;
        Log::Info("Input: game controller {}", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "(unnamed)");
        break;
      }
    }
  }
  if (!accelerometer_) {
    for (int i = 0; i < SDL_NumSensors(); ++i) {
      if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
      if (SDL_Sensor* sensor = SDL_SensorOpen(i)) {
        accelerometer_ = sensor;
        Log::Info("Input: accelerometer {}", SDL_SensorGetName(sensor) ? SDL_SensorGetName(sensor) : "(unnamed)");
        break;
      }
    }
  }
}

// Buttons are delivered as key events, so code that reads keys also answers to a controller. The
// D-pad does not touch the steering flags and therefore never produces tilt. Buttons without a
// mapping are dropped.
void SdlInputSource::PushControllerButton(int button, bool down) {
  KeyCode key = KeyCode::None;
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: key = KeyCode::Return; break;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_START: key = KeyCode::Escape; break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: key = KeyCode::LeftArrow; break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: key = KeyCode::RightArrow; break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: key = KeyCode::UpArrow; break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: key = KeyCode::DownArrow; break;
    default: return;
  }
  pending_.push_back(down ? InputEvent::KeyDown(key) : InputEvent::KeyUp(key));
}

void SdlInputSource::SetWindowSize(int width, int height) {
  // A size of zero would collapse every finger position to the corner, so the previous size stays.
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  pending_.push_back(InputEvent::ScreenSize(width, height));
}

void SdlInputSource::Push(const SDL_Event& event) {
  // SDL counts rows down from the top. In a window 720 high, row 0 becomes 719 and row 719 becomes
  // 0.
  auto fromWindow = [&](int x, int y) { return Vector2(float(x), float(height_ - 1 - y)); };
  switch (event.type) {
    case SDL_MOUSEMOTION:
      // SDL can synthesize mouse events from touches. They are skipped here and for buttons,
      // because the finger events already drive the pointer in InputState.
      if (event.motion.which == SDL_TOUCH_MOUSEID) return;
      pending_.push_back(InputEvent::PointerMove(fromWindow(event.motion.x, event.motion.y)));
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) return;
      const int button = MapButton(event.button.button);
      if (button < 0) return;
      const Vector2 at = fromWindow(event.button.x, event.button.y);
      pending_.push_back(event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::PointerDown(at, button)
                                                           : InputEvent::PointerUp(at, button));
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The reverse case: touches that SDL makes from the mouse are skipped, since InputState
      // makes its own.
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
      // Finger coordinates are fractions of the window, measured from the top. At 1280 x 720,
      // (0.5, 0.25) becomes (640, 540).
      const Vector2 at(event.tfinger.x * float(width_), (1.0f - event.tfinger.y) * float(height_));
      // Only a finger coming down may claim an id. A motion or lift of an unknown finger gets -1
      // and is ignored.
      const int id = FingerId(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
      if (id < 0) return;
      if (event.type == SDL_FINGERDOWN) {
        pending_.push_back(InputEvent::TouchDown(id, at));
      } else if (event.type == SDL_FINGERMOTION) {
        pending_.push_back(InputEvent::TouchMove(id, at));
      } else {
        pending_.push_back(InputEvent::TouchUp(id, at));
        // Frees the id for the next finger. If it is reused within the same frame, InputState
        // defers the new touch until the old one has been seen to end.
        fingers_.erase(event.tfinger.fingerId);
      }
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (event.key.repeat) return;
      const bool down = event.type == SDL_KEYDOWN;
      const SDL_Keycode sym = event.key.keysym.sym;
      bool tilt = true;
      // Arrows and WASD share these flags, which are kept current even while keysTilt is off.
      if (sym == SDLK_LEFT || sym == SDLK_a) left_ = down;
      else if (sym == SDLK_RIGHT || sym == SDLK_d) right_ = down;
      else if (sym == SDLK_UP || sym == SDLK_w) up_ = down;
      else if (sym == SDLK_DOWN || sym == SDLK_s) down_ = down;
      else tilt = false;
      const KeyCode key = MapKey(sym);
      // A steering key is still delivered as an ordinary key, in addition to any tilt.
      if (key != KeyCode::None) pending_.push_back(down ? InputEvent::KeyDown(key) : InputEvent::KeyUp(key));
      if (tilt && keysTilt) PushTilt();
      return;
    }
    case SDL_CONTROLLERDEVICEADDED:
      OpenDevices();
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      // On removal SDL gives the instance id, not the device index used for opening, so the open
      // controller's instance id is compared. Removing some other controller changes nothing.
      if (controller_ &&
          SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(static_cast<SDL_GameController*>(controller_))) ==
              event.cdevice.which) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
        controller_ = nullptr;
        // No further motion events come from a removed controller, so without these zeros a stick
        // held at that moment would stay deflected.
        for (int axis = 0; axis < static_cast<int>(ControllerAxis::Count); ++axis)
          pending_.push_back(InputEvent::Axis(static_cast<ControllerAxis>(axis), 0.0f));
        // Another controller that is still connected can take over.
        OpenDevices();
      }
      return;
    // Raw readings run from -32768 to 32767. Dividing by 32767 puts the lowest just below -1,
    // which the max corrects.
    case SDL_CONTROLLERAXISMOTION: {
      // Sticks as -1 .. 1 with y up; triggers 0 .. 1.
      const float value = std::max(-1.0f, static_cast<float>(event.caxis.value) / 32767.0f);
      ControllerAxis axis;
      switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: axis = ControllerAxis::LeftX; break;
        case SDL_CONTROLLER_AXIS_LEFTY: axis = ControllerAxis::LeftY; break;
        case SDL_CONTROLLER_AXIS_RIGHTX: axis = ControllerAxis::RightX; break;
        case SDL_CONTROLLER_AXIS_RIGHTY: axis = ControllerAxis::RightY; break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: axis = ControllerAxis::TriggerLeft; break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: axis = ControllerAxis::TriggerRight; break;
        default: return;
      }
      // SDL's stick y grows downwards, so a stick pushed fully up reads -1 and is sent as 1.
      const bool upwards = axis == ControllerAxis::LeftY || axis == ControllerAxis::RightY;
      pending_.push_back(InputEvent::Axis(axis, upwards ? -value : value));
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      PushControllerButton(event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
      return;
    case SDL_SENSORUPDATE: {
      // Metres per second squared in the device's axes; the game reads units of g.
      constexpr float kStandardGravity = 9.80665f;
      const float* d = event.sensor.data;
      // One bad component discards the whole reading, and the last good acceleration stays in
      // force.
      if (!std::isfinite(d[0]) || !std::isfinite(d[1]) || !std::isfinite(d[2])) return;
      pending_.push_back(InputEvent::Acceleration(Vector3(d[0], d[1], d[2]) * (1.0f / kStandardGravity)));
      return;
    }
    case SDL_TEXTINPUT:
      pending_.push_back(InputEvent::Text(event.text.text));
      return;
    case SDL_WINDOWEVENT:
      // SDL sends this event both when the user resizes the window and when the program does.
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SetWindowSize(event.window.data1, event.window.data2);
      return;
    default:
      return;
  }
}

// Opposite keys cancel out: left and right together give x = 0. It runs on releases as well as
// presses, so letting go of the last steering key sends a zero vector that ends the tilt.
void SdlInputSource::PushTilt() {
  const float x = (right_ ? tiltAmount : 0.0f) - (left_ ? tiltAmount : 0.0f);
  const float y = (up_ ? tiltAmount : 0.0f) - (down_ ? tiltAmount : 0.0f);
  pending_.push_back(InputEvent::Acceleration(Vector3(x, y, 0.0f)));
}

// SDL's finger ids are arbitrary 64-bit values, so each is mapped to a small number for as long as
// the finger is down. With 0 and 2 taken, the next finger gets 1.
int SdlInputSource::FingerId(std::int64_t sdlFinger, bool create) {
  auto it = fingers_.find(sdlFinger);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  // The smallest id not in use, as phones number their fingers.
  int id = 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& entry) { return entry.second == id; })) ++id;
  fingers_[sdlFinger] = id;
  return id;
}

void SdlInputSource::Poll(std::vector<InputEvent>& out) {
  // Appends, as the InputSource contract asks, and then clears the queue so that each event is
  // delivered once.
  out.insert(out.end(), pending_.begin(), pending_.end());
  pending_.clear();
}

}  // namespace engine
