/*
 * Feeds hand-made events to an InputState one frame at a time and checks what game code would read
 * after each frame. Events change the state only through Apply, after BeginFrame has opened the
 * frame, so the Frame helper fixes that order for the tests. The tests pin down three things: how
 * touches, buttons and keys pass through their phases, how touch and pointer are derived from one
 * another, and how a press and release too quick for one frame are spread over several.
 */
#include "engine/input/InputState.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// Runs one frame of events on a state, as the input system does.
void Frame(InputState& state, std::initializer_list<InputEvent> events = {}) {
  // Opening the frame comes first, even when there are no events: this is what turns Began into
  // Stationary and drops touches that ended in the frame before.
  state.BeginFrame();
  for (const InputEvent& e : events) state.Apply(e);
}

TEST(InputStateTest, TouchGoesThroughItsPhasesFrameByFrame) {
  InputState state;
  Frame(state, {InputEvent::TouchDown(0, {10, 20})});
  ASSERT_EQ(state.touchCount(), 1);
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(state.GetTouch(0).position, Vector2(10, 20));
  EXPECT_EQ(state.GetTouch(0).deltaPosition, Vector2::zero);

  Frame(state);
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Stationary);

  // The delta is measured from where the touch stood at the end of the previous frame: (18, 24)
  // minus (10, 20) is (8, 4).
  Frame(state, {InputEvent::TouchMove(0, {15, 20}), InputEvent::TouchMove(0, {18, 24})});
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(state.GetTouch(0).deltaPosition, Vector2(8, 4));  // both moves of the frame add up

  Frame(state, {InputEvent::TouchMove(0, {18, 24})});  // same place: not a move
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Stationary);

  // The lift carries its own position, so the touch ends at (20, 24) although no move was sent.
  Frame(state, {InputEvent::TouchUp(0, {20, 24})});
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(state.GetTouch(0).position, Vector2(20, 24));

  // An ended touch stays readable for one frame, so that its end can be seen, and is gone in the
  // next.
  Frame(state);
  EXPECT_EQ(state.touchCount(), 0);
}

TEST(InputStateTest, TapWithinOneFrameIsSeenAsBeganThenEnded) {
  InputState state;
  // One frame can show one phase only, so the lift waits for the next frame, while the position is
  // already the latest one, (6, 5).
  Frame(state, {InputEvent::TouchDown(3, {5, 5}), InputEvent::TouchMove(3, {6, 5}), InputEvent::TouchUp(3, {6, 5})});
  ASSERT_EQ(state.touchCount(), 1);
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(state.GetTouch(0).position, Vector2(6, 5));
  Frame(state);
  ASSERT_EQ(state.touchCount(), 1);
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Ended);
  Frame(state);
  EXPECT_EQ(state.touchCount(), 0);
}

TEST(InputStateTest, FingerBackDownInTheFrameItLiftedStartsANewTouchNextFrame) {
  InputState state;
  Frame(state, {InputEvent::TouchDown(0, {1, 1})});
  // The same finger id lifts and lands in one frame. The list shows the end of the old touch first
  // and holds the new one back, so the two never appear together under one id.
  Frame(state, {InputEvent::TouchUp(0, {1, 1}), InputEvent::TouchDown(0, {50, 50})});
  ASSERT_EQ(state.touchCount(), 1);
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Ended);
  Frame(state);
  ASSERT_EQ(state.touchCount(), 1);
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(state.GetTouch(0).position, Vector2(50, 50));
}

TEST(InputStateTest, TouchesKeepTheOrderTheyCameDownIn) {
  InputState state;
  Frame(state, {InputEvent::TouchDown(5, {1, 1}), InputEvent::TouchDown(2, {2, 2})});
  // Finger 5 keeps index 0 in the frame it ends, and the new finger 7 goes to the back. Once 5 is
  // dropped the others move up, so an index does not identify a touch across frames; fingerId
  // does.
  Frame(state, {InputEvent::TouchUp(5, {1, 1}), InputEvent::TouchDown(7, {3, 3})});
  ASSERT_EQ(state.touchCount(), 3);
  EXPECT_EQ(state.GetTouch(0).fingerId, 5);
  EXPECT_EQ(state.GetTouch(1).fingerId, 2);
  EXPECT_EQ(state.GetTouch(2).fingerId, 7);
  Frame(state);
  ASSERT_EQ(state.touchCount(), 2);
  EXPECT_EQ(state.GetTouch(0).fingerId, 2);
  EXPECT_EQ(state.GetTouch(1).fingerId, 7);
}

TEST(InputStateTest, CancelledTouchEndsWithoutMoving) {
  InputState state;
  Frame(state, {InputEvent::TouchDown(0, {1, 1})});
  // A cancel carries no position, so the touch keeps its last one.
  Frame(state, {InputEvent::TouchCancel(0)});
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(state.GetTouch(0).position, Vector2(1, 1));
  Frame(state);
  EXPECT_EQ(state.touchCount(), 0);
}

TEST(InputStateTest, FirstFingerDrivesThePrimaryPointer) {
  InputState state;
  Frame(state, {InputEvent::TouchDown(0, {100, 200}), InputEvent::TouchDown(1, {300, 400})});
  EXPECT_TRUE(state.GetMouseButtonDown(0));
  EXPECT_TRUE(state.GetMouseButton(0));
  EXPECT_EQ(state.pointerPosition(), Vector2(100, 200));

  // Finger 1 moves first in this frame, yet the pointer follows finger 0: it belongs to the finger
  // that came down first, not to the latest event.
  Frame(state, {InputEvent::TouchMove(1, {310, 400}), InputEvent::TouchMove(0, {120, 200})});
  EXPECT_FALSE(state.GetMouseButtonDown(0));
  EXPECT_EQ(state.pointerPosition(), Vector2(120, 200));

  Frame(state, {InputEvent::TouchUp(1, {310, 400})});  // not the pointer's finger
  EXPECT_TRUE(state.GetMouseButton(0));
  EXPECT_FALSE(state.GetMouseButtonUp(0));

  // The button is released and the pointer moves to the lift position in the same frame.
  Frame(state, {InputEvent::TouchUp(0, {130, 210})});
  EXPECT_TRUE(state.GetMouseButtonUp(0));
  EXPECT_FALSE(state.GetMouseButton(0));
  EXPECT_EQ(state.pointerPosition(), Vector2(130, 210));
}

TEST(InputStateTest, PrimaryMouseButtonIsATouchToo) {
  InputState state;
  Frame(state, {InputEvent::PointerMove({40, 40})});
  EXPECT_EQ(state.touchCount(), 0);  // hovering is no touch
  // The press makes a touch out of the pointer; from here on its moves are touch moves as well,
  // with the delta (60 - 40, 45 - 40) = (20, 5).
  Frame(state, {InputEvent::PointerDown({40, 40}, 0)});
  ASSERT_EQ(state.touchCount(), 1);
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(state.GetMouseButtonDown(0));
  Frame(state, {InputEvent::PointerMove({60, 45})});
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(state.GetTouch(0).deltaPosition, Vector2(20, 5));
  Frame(state, {InputEvent::PointerUp({60, 45}, 0)});
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(state.GetMouseButtonUp(0));
  Frame(state);
  EXPECT_EQ(state.touchCount(), 0);
}

TEST(InputStateTest, DerivationsCanBeSwitchedOff) {
  InputState state;
  // With both switches off the two inputs stay apart: the press at (40, 40) adds no touch, and the
  // finger at (90, 90) does not move the pointer.
  state.pointerDrivesTouch = false;
  state.touchesDrivePointer = false;
  Frame(state, {InputEvent::PointerDown({40, 40}, 0), InputEvent::TouchDown(4, {90, 90})});
  EXPECT_EQ(state.touchCount(), 1);
  EXPECT_EQ(state.GetTouch(0).fingerId, 4);
  EXPECT_EQ(state.pointerPosition(), Vector2(40, 40));
}

TEST(InputStateTest, SecondaryButtonsMakeNoTouch) {
  InputState state;
  Frame(state, {InputEvent::PointerDown({1, 1}, 1)});
  EXPECT_TRUE(state.GetMouseButtonDown(1));
  EXPECT_FALSE(state.GetMouseButton(0));
  EXPECT_EQ(state.touchCount(), 0);
}

TEST(InputStateTest, ClickWithinOneFrameIsDownThenUpNextFrame) {
  InputState state;
  // As with a tap, the release is held over to the next frame, so that code looking once a frame
  // sees both the press and the release.
  Frame(state, {InputEvent::PointerDown({7, 7}, 0), InputEvent::PointerUp({7, 7}, 0)});
  EXPECT_TRUE(state.GetMouseButtonDown(0));
  EXPECT_FALSE(state.GetMouseButtonUp(0));
  Frame(state);
  EXPECT_FALSE(state.GetMouseButtonDown(0));
  EXPECT_TRUE(state.GetMouseButtonUp(0));
  EXPECT_FALSE(state.GetMouseButton(0));
}

TEST(InputStateTest, KeysAreDownHeldAndUp) {
  InputState state;
  // The second KeyDown comes while the key is held and is dropped, not queued: the next frame
  // reports no new press.
  Frame(state, {InputEvent::KeyDown(KeyCode::Space), InputEvent::KeyDown(KeyCode::Space)});  // repeat
  EXPECT_TRUE(state.GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(state.GetKey(KeyCode::Space));
  EXPECT_TRUE(state.anyKey());
  Frame(state);
  EXPECT_FALSE(state.GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(state.GetKey(KeyCode::Space));
  Frame(state, {InputEvent::KeyUp(KeyCode::Space)});
  EXPECT_TRUE(state.GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(state.GetKey(KeyCode::Space));
  EXPECT_FALSE(state.anyKey());
}

TEST(InputStateTest, KeyPressedAndReleasedInOneFrameIsNotLost) {
  InputState state;
  // A key changes once a frame here and later changes wait in order: down in the first frame, up
  // in the second, down again in the third.
  Frame(state, {InputEvent::KeyDown(KeyCode::Escape), InputEvent::KeyUp(KeyCode::Escape),
                InputEvent::KeyDown(KeyCode::Escape)});
  EXPECT_TRUE(state.GetKeyDown(KeyCode::Escape));
  Frame(state);
  EXPECT_TRUE(state.GetKeyUp(KeyCode::Escape));
  Frame(state);
  EXPECT_TRUE(state.GetKeyDown(KeyCode::Escape));  // the second press, in order
}

TEST(InputStateTest, TypedTextLastsOneFrame) {
  InputState state;
  Frame(state, {InputEvent::Text("ab"), InputEvent::Text("c")});
  EXPECT_EQ(state.inputString(), "abc");
  Frame(state);
  EXPECT_EQ(state.inputString(), "");
}

TEST(InputStateTest, AccelerationAndScreenSizeHoldUntilChanged) {
  InputState state;
  EXPECT_EQ(state.acceleration(), Vector3::zero);
  EXPECT_EQ(state.screenWidth(), InputState::kDefaultScreenWidth);
  Frame(state, {InputEvent::Acceleration({0.3f, 0, -1}), InputEvent::ScreenSize(1000, 500)});
  Frame(state);
  EXPECT_EQ(state.acceleration(), Vector3(0.3f, 0, -1));
  EXPECT_EQ(state.screenWidth(), 1000);
  EXPECT_EQ(state.screenHeight(), 500);
}

TEST(InputStateTest, BadEventsAreLoggedAndChangeNothing) {
  InputState state;
  LogCapture log;
  // A valid reading goes in first, so that the NaN one after it can be seen to leave the value
  // alone.
  Frame(state, {InputEvent::Acceleration({0.2f, 0, 0})});
  // Five events are refused: a NaN acceleration, a screen of width 0, an unknown button 7, and a
  // move and a lift of finger 9, which never came down.
  Frame(state, {InputEvent::Acceleration({std::nanf(""), 0, 0}), InputEvent::ScreenSize(0, 720),
                InputEvent::PointerDown({1, 1}, 7), InputEvent::TouchMove(9, {1, 1}), InputEvent::TouchUp(9, {1, 1})});
  EXPECT_EQ(state.acceleration(), Vector3(0.2f, 0, 0));
  EXPECT_EQ(state.screenWidth(), InputState::kDefaultScreenWidth);
  EXPECT_EQ(state.touchCount(), 0);
  // Counted before the GetTouch below, which logs a line of its own.
  EXPECT_EQ(log.Lines().size(), 5u);

  // An index past the end is answered with a placeholder touch whose fingerId is -1.
  Touch missing = state.GetTouch(0);
  EXPECT_EQ(missing.fingerId, -1);
  EXPECT_TRUE(log.Contains("Input: touch 0 requested, 0 present"));
}

}  // namespace
}  // namespace engine
