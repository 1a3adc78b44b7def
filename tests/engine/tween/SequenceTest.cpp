/*
 * Plays sequences of tweens frame by frame and checks where the mover stands and which callbacks
 * have run, in which order. Callbacks append a label to the fixture's log, and taking the log also
 * empties it, so each check sees just what ran since the last one. Several tests share one
 * timeline that mixes appended, joined and inserted items; the others build small sequences for
 * looping, refused calls and a kill from inside a callback.
 */
#include "engine/log/Log.h"
#include "tests/engine/tween/TweenFixture.h"

#include <functional>

namespace engine {
namespace {

class SequenceTest : public testing::TweenFixture {
 protected:
  // The label is captured by value because the callback runs long after the argument is gone.
  std::function<void()> Note(const std::string& what) {
    return [this, what] { log.push_back(what); };
  }
  std::vector<std::string> Take() { return std::exchange(log, {}); }

  // Callbacks and completions on one timeline:
  //   0.00 t1 (0.5 s) ........ 0.50 t1 done, cb1, then t2 (0.5 s) and t3 (1.0 s) together
  //   0.25 early (inserted)    1.00 t2 done   1.50 t3 done   1.75 cb2 (after a 0.25 s gap)
  Sequence MakeTimeline() {
    Transform* other = Object::Create("other")->transform();
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::Move(mover, {8, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete(Note("t1")));
    s.AppendCallback(Note("cb1"));
    s.Append(Tweens::Move(mover, {16, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete(Note("t2")));
    // Join starts t3 together with t2, the item appended last. The next append waits for the
    // longer of the two, so the gap begins at 1.5 s, not at 1.0 s.
    s.Join(Tweens::Move(other, {0, 4, 0}, 1.0f).OnComplete(Note("t3")));
    s.AppendInterval(0.25f);
    s.AppendCallback(Note("cb2"));
    // Insert takes a time from the start of the sequence, so this runs first although it is added
    // last, and it does not lengthen the sequence.
    s.InsertCallback(0.25f, Note("early"));
    s.OnComplete(Note("sequence"));
    return s;
  }
  const std::vector<std::string> timelineOrder{"early", "t1", "cb1", "t2", "t3", "cb2", "sequence"};
};

TEST_F(SequenceTest, CallbacksAndCompletionsRunInTheOrderOfTheirTimes) {
  Sequence s = MakeTimeline();
  EXPECT_FLOAT_EQ(s.Duration(), 1.75f);
  Run(0.25);
  EXPECT_EQ(Take(), (std::vector<std::string>{"early"}));
  Run(0.25);
  EXPECT_EQ(Take(), (std::vector<std::string>{"t1", "cb1"}));
  EXPECT_EQ(X(), 8.0f);
  Run(0.25);
  EXPECT_NEAR(X(), 12.0f, 1e-4f);  // the second move starts where the first ended
  Run(1.0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"t2", "t3", "cb2", "sequence"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, CompletingJumpsThroughEveryCallbackInTimeOrder) {
  Sequence s = MakeTimeline();
  Run(0.125);
  // At 0.125 s no callback has run yet, so the whole order must come out of this one call; the
  // later frames show that nothing runs twice.
  s.Complete();
  EXPECT_EQ(Take(), timelineOrder);
  EXPECT_EQ(X(), 16.0f);
  Run(1.0);
  EXPECT_TRUE(Take().empty());
}

TEST_F(SequenceTest, CompletingByATargetInsideCompletesTheWholeSequence) {
  MakeTimeline();
  EXPECT_TRUE(Tweens::IsTweening(mover));
  // Two tweens inside move this target, yet the count is 1: the sequence is what gets completed.
  EXPECT_EQ(Tweens::Complete(mover), 1);
  EXPECT_EQ(Take(), timelineOrder);
}

TEST_F(SequenceTest, KillingByATargetInsideStopsItSilently) {
  MakeTimeline();
  Run(0.375);
  // Drops "early", which ran at 0.25 s, so that the log shows only what follows the kill.
  Take();
  EXPECT_EQ(Tweens::Kill(mover), 1);
  Run(2.0);
  EXPECT_TRUE(Take().empty());
  // Killed at 0.375 s of the first 0.5 s move: 8 * 0.75 = 6.
  EXPECT_NEAR(X(), 6.0f, 1e-4f);
  EXPECT_FALSE(Tweens::IsTweening(mover));
}

TEST_F(SequenceTest, MoveWhileTurningToLookThenSettle) {
  // The garage camera's long move: out to P, then turn to the car while moving on towards it.
  const Vector3 car{0, 0, 10};
  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::Move(mover, {10, 0, 0}, 1.0f).SetEase(Ease::InCubic));
  s.Append(Tweens::LookAt(mover, car, 1.0f).SetEase(Ease::Linear));
  s.Join(Tweens::Move(mover, {10, 0, 5}, 2.0f).SetEase(Ease::InOutCubic));
  bool done = false;
  s.OnComplete([&] { done = true; });
  Run(0.5);
  // InCubic at half time: 10 * 0.5^3 = 1.25.
  EXPECT_NEAR(X(), 1.25f, 1e-4f);
  Run(0.5);
  EXPECT_NEAR(X(), 10.0f, 1e-4f);
  EXPECT_TRUE(Quaternion::ApproxEqual(mover->rotation(), Quaternion::identity));
  Run(1.0);  // the turn is over, the move half way
  // The joined move began at 1 s and lasts 2 s, so at 2 s it is at its midpoint: 5 * 0.5 = 2.5.
  EXPECT_NEAR(mover->position().z, 2.5f, 1e-4f);
  const Vector3 facing = mover->forward();
  const Vector3 wanted = (car - Vector3(10, 0, 0)).normalized();  // looked at from where the turn began
  EXPECT_TRUE(Vector3::ApproxEqual(facing, wanted, 1e-4f)) << facing;
  EXPECT_FALSE(done);
  Run(1.0);
  EXPECT_TRUE(done);
  EXPECT_NEAR(mover->position().z, 5.0f, 1e-4f);
}

TEST_F(SequenceTest, RestartLoopsRunTheCallbacksEveryLoop) {
  Sequence s = Tweens::NewSequence();
  s.AppendCallback(Note("start"));
  s.Append(Tweens::Move(mover, {16, 0, 0}, 0.5f).SetEase(Ease::Linear));
  s.AppendCallback(Note("end"));
  s.SetLoops(2);
  s.OnComplete(Note("done"));
  Run(0.75);
  EXPECT_NEAR(X(), 8.0f, 1e-4f);  // the move restarts from its first start
  Run(0.5);
  // The callbacks inside run once per loop, the sequence's own completion once after the last
  // loop.
  EXPECT_EQ(Take(), (std::vector<std::string>{"start", "end", "start", "end", "done"}));
}

TEST_F(SequenceTest, ItemsCannotBeAddedOnceItPlaysAndInnerTweensAreDrivenByIt) {
  Sequence s = Tweens::NewSequence();
  Tween inner = Tweens::Move(mover, {16, 0, 0}, 1.0f);
  s.Append(inner);
  LogCapture capture;
  inner.Kill();  // refused: the sequence drives it
  EXPECT_TRUE(capture.Contains("Tween: Kill is refused for a tween inside a sequence; use the sequence"));
  Run(0.25);
  s.AppendCallback(Note("late"));
  EXPECT_TRUE(capture.Contains("Tween: items cannot be added to a sequence that has started"));
  Sequence other = Tweens::NewSequence();
  other.Append(inner);
  EXPECT_TRUE(capture.Contains("Tween: a tween that runs on its own or in another sequence cannot join a sequence"));
  Run(1.0);
  // The refused calls left the move undisturbed: it still reaches its end under its first
  // sequence.
  EXPECT_EQ(X(), 16.0f);
  EXPECT_TRUE(Take().empty());
}

TEST_F(SequenceTest, CallbackThatKillsItsSequenceStopsTheRest) {
  Sequence s = Tweens::NewSequence();
  // All items sit at time 0, so "second" and "done" would follow in the same frame if the kill did
  // not take effect at once.
  s.AppendCallback([&] {
    log.push_back("first");
    s.Kill();
  });
  s.AppendCallback(Note("second"));
  s.OnComplete(Note("done"));
  Run(0.25);
  EXPECT_EQ(Take(), (std::vector<std::string>{"first"}));
}

}  // namespace
}  // namespace engine
