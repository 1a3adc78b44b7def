/*
 * Runs a real engine with an input system fed by a scripted source and checks what components and
 * the static Input and Screen calls see. The fixture installs the system, hands it the source and
 * adds a probe component; the script places events on frames or times, the engine's loop runs
 * frames, and the probe records its view in each Update. Frames count from 1, so updates[i]
 * belongs to frame i + 1. The last tests cover an engine with no input system and one where it is
 * installed twice.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace engine {
namespace {

// What a component sees of the input in its Update and FixedUpdate.
class InputProbe : public Component {
 public:
  struct Seen {
    int frame;
    int touches;
    TouchPhase phase;
    Vector2 position;
    bool pointerDown;
  };
  std::vector<Seen> updates;
  // Touch count seen by the latest fixed step; -1 means that no fixed step has run yet.
  int fixedTouches = -1;

  void FixedUpdate() override { fixedTouches = Input::touchCount(); }
  void Update() override {
    Seen seen{Time::frameCount(), Input::touchCount(), TouchPhase::Canceled, Input::mousePosition(),
              Input::GetMouseButtonDown(0)};
    // The touch is asked for only when there is one; otherwise phase keeps the filler value
    // Canceled.
    if (seen.touches > 0) seen.phase = Input::GetTouch(0).phase;
    updates.push_back(seen);
  }
};

class InputSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = std::make_unique<Engine>();
    input = InputSystem::Install(*engine);
    // The system takes ownership of the source; script is a plain pointer kept to add events
    // later.
    script = input->SetSource(std::make_unique<ScriptedInputSource>());
    probe = Object::Create("probe")->AddComponent<InputProbe>();
  }

  std::unique_ptr<Engine> engine;
  InputSystem* input = nullptr;
  ScriptedInputSource* script = nullptr;
  InputProbe* probe = nullptr;
};

TEST_F(InputSystemTest, ScriptedTapIsSeenByFixedStepsAndUpdateOfItsFrames) {
  // Frame 3 shows the press, frame 4 the lift and frame 5 nothing, so the checks read updates[2],
  // [3] and [4].
  script->Tap(3, {200, 100});
  engine->loop().RunFrames(5);
  ASSERT_EQ(probe->updates.size(), 5u);
  EXPECT_EQ(probe->updates[1].touches, 0);
  EXPECT_EQ(probe->updates[2].frame, 3);
  EXPECT_EQ(probe->updates[2].touches, 1);
  EXPECT_EQ(probe->updates[2].phase, TouchPhase::Began);
  EXPECT_TRUE(probe->updates[2].pointerDown);
  EXPECT_EQ(probe->updates[2].position, Vector2(200, 100));
  EXPECT_EQ(probe->updates[3].phase, TouchPhase::Ended);
  EXPECT_EQ(probe->updates[4].touches, 0);
  EXPECT_TRUE(script->finished());
}

TEST_F(InputSystemTest, APressHeldByAnOverlayIsNotSeenByTheGameButStaysInTheState) {
  // The first tap covers frames 2 and 3, while the overlay holds the pointer; the second begins in
  // frame 5, after the hold is released.
  script->Tap(2, {200, 100});
  script->Tap(5, {300, 100});
  engine->loop().RunFrames(1);
  input->SetPointerHeldByOverlay(true);
  engine->loop().RunFrames(1);
  ASSERT_EQ(probe->updates.size(), 2u);
  EXPECT_EQ(probe->updates[1].touches, 0);
  EXPECT_FALSE(probe->updates[1].pointerDown);
  EXPECT_TRUE(Input::touches().empty());
  EXPECT_FALSE(Input::GetMouseButton(0));
  // The overlay itself reads the press.
  EXPECT_EQ(input->state().touchCount(), 1);
  EXPECT_TRUE(input->state().GetMouseButton(0));
  // Frame 3, in which the first tap ends, runs under the hold as well.
  engine->loop().RunFrames(1);
  input->SetPointerHeldByOverlay(false);
  engine->loop().RunFrames(3);
  ASSERT_EQ(probe->updates.size(), 6u);
  EXPECT_EQ(probe->updates[3].touches, 0);  // the overlay's tap never reaches the game, not even its end
  EXPECT_EQ(probe->updates[4].touches, 1);
  EXPECT_EQ(probe->updates[4].phase, TouchPhase::Began);
  EXPECT_TRUE(probe->updates[4].pointerDown);
}

TEST_F(InputSystemTest, FixedStepsOfAFrameSeeThatFramesInput) {
  // A fixed step as long as a frame lets fixed steps run within these few frames.
  Time::SetFixedDeltaTime(1.0f / 60.0f);
  script->AtFrame(2, InputEvent::TouchDown(0, {1, 1}));
  engine->loop().RunFrames(2);
  EXPECT_EQ(probe->fixedTouches, 1);
}

TEST_F(InputSystemTest, DragMovesOneStepAFrame) {
  // Four steps of (25, 12.5) give five positions, in frames 2 to 6. The lift comes in frame 7 at
  // the end point, which is why (100, 50) is listed twice.
  script->Drag(2, {0, 0}, {100, 50}, 4);
  engine->loop().RunFrames(8);
  std::vector<Vector2> positions;
  for (const auto& seen : probe->updates)
    if (seen.touches > 0) positions.push_back(seen.position);
  EXPECT_EQ(positions, (std::vector<Vector2>{{0, 0}, {25, 12.5f}, {50, 25}, {75, 37.5f}, {100, 50}, {100, 50}}));
  EXPECT_EQ(probe->updates[2].phase, TouchPhase::Moved);
  EXPECT_EQ(probe->updates[6].phase, TouchPhase::Ended);
  EXPECT_EQ(probe->updates[7].touches, 0);
}

TEST_F(InputSystemTest, TimedEventsArriveInTheFirstFrameThatReachesThem) {
  // 1/60 s frames: 0.05 s is reached in frame 3.
  script->AtTime(0.05, InputEvent::KeyDown(KeyCode::Escape));
  std::vector<int> downFrames;
  for (int i = 0; i < 5; ++i) {
    // One frame at a time, since the key counts as newly down only in the frame that reports it.
    engine->loop().Tick();
    if (Input::GetKeyDown(KeyCode::Escape)) downFrames.push_back(Time::frameCount());
  }
  EXPECT_EQ(downFrames, (std::vector<int>{3}));
}

TEST_F(InputSystemTest, PushedEventsComeBeforeTheSourcesInTheNextFrame) {
  // The order matters: a move of finger 0 applied before its TouchDown would be refused and the
  // touch would stay at (1, 1). Ending at (9, 9) shows that the pushed event went first, though it
  // was added last.
  script->AtFrame(1, InputEvent::TouchMove(0, {9, 9}));
  input->Push(InputEvent::TouchDown(0, {1, 1}));
  engine->loop().Tick();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(9, 9));
}

TEST_F(InputSystemTest, ScreenResolutionIsSetAtOnce) {
  // No frame is run in between: the new size does not wait for the next one.
  Screen::SetResolution(1000, 600);
  EXPECT_EQ(Screen::width(), 1000);
  EXPECT_EQ(Screen::height(), 600);
}

TEST(InputWithoutSystemTest, ReadsAsNoInput) {
  // No InputSystem::Install here, so the static calls answer with defaults, and the resolution has
  // no taker and is logged.
  Engine engine;
  LogCapture log;
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::acceleration(), Vector3::zero);
  EXPECT_EQ(Screen::width(), InputState::kDefaultScreenWidth);
  Screen::SetResolution(10, 10);
  EXPECT_TRUE(log.Contains("Screen: no input system to take the resolution 10x10"));
}

TEST(InputSystemInstallTest, InstallingTwiceKeepsOneSystem) {
  Engine engine;
  InputSystem* first = InputSystem::Install(engine);
  EXPECT_EQ(InputSystem::Install(engine), first);
  EXPECT_EQ(InputSystem::Current(), first);
}

}  // namespace
}  // namespace engine
