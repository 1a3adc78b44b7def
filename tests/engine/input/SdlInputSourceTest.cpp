/*
 * Pushes hand-built SDL events into an SdlInputSource and checks the engine events that Poll hands
 * out. The source turns SDL's coordinates, which count y from the top, into ones counted from the
 * bottom, gives fingers small ids, and drops key repeats and the events SDL makes up to mirror
 * touch as mouse and mouse as touch. Its queue opens with the window size, so most tests call Take
 * once to empty it before pushing their own events. Some tests pass the result on to an InputState
 * to check the final readings.
 */
#include "engine/input/SdlInputSource.h"

#include "engine/input/InputState.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace engine {
namespace {

// Builds a zeroed event with just the fields set here. The device id in which matters:
// SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a touch.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1, not as pixels. The device
// SDL_MOUSE_TOUCHID marks a finger that SDL made from the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = finger;
  e.tfinger.touchId = device;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// Empties the source: events handed out once do not come again, so a second call with nothing
// pushed in between gives an empty list.
std::vector<InputEvent> Take(SdlInputSource& source) {
  std::vector<InputEvent> out;
  source.Poll(out);
  return out;
}

TEST(SdlInputSourceTest, StartsByReportingTheWindowSize) {
  SdlInputSource source(800, 600);
  auto events = Take(source);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, InputEventKind::ScreenSize);
  EXPECT_EQ(events[0].width, 800);
  EXPECT_TRUE(Take(source).empty());
}

TEST(SdlInputSourceTest, MouseYIsCountedFromTheBottom) {
  SdlInputSource source(800, 600);
  Take(source);
  // Rows run from 0 to 599, so a row y from the top becomes 599 - y: 0 turns into 599 and 599 into
  // 0. SDL's left and right buttons become ids 0 and 1.
  source.Push(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 0));
  source.Push(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 599));
  auto events = Take(source);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, InputEventKind::PointerDown);
  EXPECT_EQ(events[0].id, 0);
  EXPECT_EQ(events[0].position, Vector2(10, 599));
  EXPECT_EQ(events[1].kind, InputEventKind::PointerUp);
  EXPECT_EQ(events[1].id, 1);
  EXPECT_EQ(events[1].position, Vector2(10, 0));
}

TEST(SdlInputSourceTest, FingersGetSmallIdsAndSdlEmulationIsDropped) {
  SdlInputSource source(1000, 500);
  Take(source);
  // In a 1000 x 500 window, (0.25, 0.2) is 250 across and 100 down, which is 400 from the bottom.
  // The large SDL id 9001 becomes 0, the lowest free one.
  source.Push(Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.2f));
  source.Push(Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f));
  // This event and the next are SDL's doubles of other input. Letting them through would count one
  // press twice, so of six pushed events four come out.
  source.Push(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 250, 100, SDL_TOUCH_MOUSEID));
  source.Push(Finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f, SDL_MOUSE_TOUCHID));
  source.Push(Finger(SDL_FINGERUP, 9001, 0.25f, 0.2f));
  source.Push(Finger(SDL_FINGERDOWN, 77, 0.0f, 1.0f));  // takes the freed id 0
  auto events = Take(source);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, InputEventKind::TouchDown);
  EXPECT_EQ(events[0].id, 0);
  EXPECT_EQ(events[0].position, Vector2(250, 400));
  EXPECT_EQ(events[1].id, 1);
  EXPECT_EQ(events[2].kind, InputEventKind::TouchUp);
  EXPECT_EQ(events[2].id, 0);
  EXPECT_EQ(events[3].id, 0);
  EXPECT_EQ(events[3].position, Vector2(0, 0));
}

TEST(SdlInputSourceTest, SteeringKeysTiltTheDeviceWhenAskedTo) {
  SdlInputSource source;
  source.keysTilt = true;
  source.tiltAmount = 0.5f;
  Take(source);
  InputState state;
  // Plays one frame: whatever the source has ready is applied to the state after BeginFrame.
  auto feed = [&] {
    state.BeginFrame();
    for (const InputEvent& e : Take(source)) state.Apply(e);
  };
  source.Push(Key(SDL_KEYDOWN, SDLK_LEFT));
  feed();
  EXPECT_EQ(state.acceleration().x, -0.5f);
  EXPECT_TRUE(state.GetKeyDown(KeyCode::LeftArrow));
  // Left is still held, so left and D cancel out: -0.5 + 0.5 = 0 on x, while W gives 0.5 on y.
  // Letting go of left and W below leaves D alone, with x = 0.5.
  source.Push(Key(SDL_KEYDOWN, SDLK_d));
  source.Push(Key(SDL_KEYDOWN, SDLK_w));
  feed();
  EXPECT_EQ(state.acceleration(), Vector3(0.0f, 0.5f, 0.0f));
  source.Push(Key(SDL_KEYUP, SDLK_LEFT));
  source.Push(Key(SDL_KEYUP, SDLK_w));
  feed();
  EXPECT_EQ(state.acceleration(), Vector3(0.5f, 0.0f, 0.0f));
  EXPECT_TRUE(state.GetKey(KeyCode::D));
}

// By default the keys are keys only: the driving controls steer with them through their own ramp, and a
// tilt from the same key on top would double it.
TEST(SdlInputSourceTest, SteeringKeysAreOnlyKeysByDefault) {
  SdlInputSource source;
  Take(source);
  source.Push(Key(SDL_KEYDOWN, SDLK_LEFT));
  const std::vector<InputEvent> events = Take(source);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, InputEventKind::KeyDown);
}

// A controller's sticks read -1 .. 1 with y up and its triggers 0 .. 1; an accelerometer reads in g.
TEST(SdlInputSourceTest, ControllerAxesAndTheAccelerometer) {
  SdlInputSource source;
  Take(source);
  struct Case {
    Uint8 sdlAxis;
    Sint16 raw;
    ControllerAxis axis;
    float value;
  };
  // SDL's raw axis values run from -32768 to 32767, and both ends must read as full deflection;
  // the margin of 1e-4 covers the one extra step on the negative side. SDL's stick y grows
  // downwards, so the sign is turned for LeftY.
  const Case cases[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 32767, ControllerAxis::LeftX, 1.0f},
      {SDL_CONTROLLER_AXIS_LEFTX, -32768, ControllerAxis::LeftX, -1.0f},
      {SDL_CONTROLLER_AXIS_LEFTY, -32767, ControllerAxis::LeftY, 1.0f},  // pushed up
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, ControllerAxis::TriggerRight, 1.0f},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0, ControllerAxis::TriggerLeft, 0.0f},
  };
  InputState state;
  for (const Case& c : cases) {
    SDL_Event motion{};
    motion.type = SDL_CONTROLLERAXISMOTION;
    motion.caxis.axis = c.sdlAxis;
    motion.caxis.value = c.raw;
    source.Push(motion);
    state.BeginFrame();
    for (const InputEvent& e : Take(source)) state.Apply(e);
    EXPECT_NEAR(state.GetAxis(c.axis), c.value, 1e-4f) << static_cast<int>(c.sdlAxis) << " " << c.raw;
  }
  SDL_Event sensor{};
  sensor.type = SDL_SENSORUPDATE;
  // SDL reports acceleration in m/s², so dividing by standard gravity, 9.80665, gives 0.25 g and
  // -1 g.
  sensor.sensor.data[0] = 9.80665f * 0.25f;
  sensor.sensor.data[1] = -9.80665f;
  source.Push(sensor);
  state.BeginFrame();
  for (const InputEvent& e : Take(source)) state.Apply(e);
  EXPECT_NEAR(state.acceleration().x, 0.25f, 1e-5f);
  EXPECT_NEAR(state.acceleration().y, -1.0f, 1e-5f);
}

TEST(SdlInputSourceTest, KeyRepeatIsNotAPress) {
  SdlInputSource source;
  Take(source);
  // SDL flags the repeats of a held key, and the source drops them, so not even a KeyDown comes
  // out.
  source.Push(Key(SDL_KEYDOWN, SDLK_ESCAPE, true));
  EXPECT_TRUE(Take(source).empty());
}

TEST(SdlInputSourceTest, TextAndWindowResize) {
  SdlInputSource source(100, 100);
  Take(source);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "é");
  source.Push(text);
  SDL_Event resize{};
  resize.type = SDL_WINDOWEVENT;
  resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resize.window.data1 = 640;
  resize.window.data2 = 480;
  source.Push(resize);
  // Pushed after the resize, so it is flipped with the new height: 480 - 1 - 0 = 479. With the old
  // height of 100 it would be 99.
  source.Push(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 0));
  auto events = Take(source);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].text, "é");
  EXPECT_EQ(events[1].kind, InputEventKind::ScreenSize);
  EXPECT_EQ(events[1].height, 480);
  EXPECT_EQ(events[2].position, Vector2(0, 479));
}

}  // namespace
}  // namespace engine
