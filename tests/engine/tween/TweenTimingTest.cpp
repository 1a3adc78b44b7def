/*
 * Checks how single tweens spend time: easing, delay, loops, completing, killing and time scale. A
 * typical test starts a tween on the fixture's mover, runs frames up to a chosen instant and
 * compares the position with a value worked out by hand. Distances of 16 units over 1 s are
 * common, so that a linear tween moves one unit in each 1/16 s frame. Completion counters and
 * flags tell a tween that reached its end from one that was stopped.
 */
#include "engine/log/Log.h"
#include "tests/engine/tween/TweenFixture.h"

namespace engine {
namespace {

using TweenTiming = testing::TweenFixture;

TEST_F(TweenTiming, MoveFollowsItsEaseAtChosenInstants) {
  struct Case {
    Ease ease;
    double at;
    float x;
  };
  // The expected x is 16 times the curve's value, such as 16 * 0.0625 = 1 for InOutCubic at 0.25.
  // The last case runs far past the end and must stay there.
  const Case cases[] = {
      {Ease::Linear, 0.25, 4.0f},      {Ease::Linear, 0.75, 12.0f},   {Ease::InCubic, 0.5, 2.0f},
      {Ease::InOutCubic, 0.25, 1.0f},  {Ease::InOutCubic, 0.75, 15.0f}, {Ease::OutQuad, 0.5, 12.0f},
      {Ease::InCubic, 1.0, 16.0f},     {Ease::InCubic, 3.0, 16.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.ease) << " at " << c.at);
    mover->SetPosition(Vector3::zero);
    Tweens::Move(mover, {16, 0, 0}, 1.0f).SetEase(c.ease);
    Run(c.at);
    EXPECT_NEAR(X(), c.x, 1e-4f);
    // Cases that stop before 1 s leave their tween running; it would go on moving the mover during
    // the next case.
    Tweens::KillAll();
  }
}

TEST_F(TweenTiming, TweenMadeDuringUpdateFirstMovesInTheNextFrame) {
  struct Starter : Component {
    Transform* target = nullptr;
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      Tweens::MoveLocal(target, {16, 0, 0}, 1.0f).SetEase(Ease::Linear);
    }
  };
  Object::Create("starter")->AddComponent<Starter>()->target = mover;
  engine->loop().RunFrames(1);
  EXPECT_EQ(X(), 0.0f);
  engine->loop().RunFrames(1);
  // One frame of a 1 s move: 16 / 16 = 1.
  EXPECT_NEAR(X(), 1.0f, 1e-5f);
}

TEST_F(TweenTiming, DelayWaitsAndTheStartIsReadWhenItEnds) {
  bool completed = false;
  Tween t = Tweens::Move(mover, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnComplete([&] {
    completed = true;
  });
  Run(0.25);
  EXPECT_FALSE(t.IsPlaying());
  mover->SetPosition({2, 0, 0});  // moved by something else while the tween waits
  Run(0.25);
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_EQ(X(), 2.0f);
  Run(0.5);
  // Half way from the start read after the delay: 2 + (10 - 2) * 0.5 = 6. A start read at creation
  // would give 5.
  EXPECT_NEAR(X(), 6.0f, 1e-5f);
  EXPECT_FALSE(completed);
  Run(0.5);
  EXPECT_EQ(X(), 10.0f);
  EXPECT_TRUE(completed);
  EXPECT_TRUE(t.IsComplete());
  EXPECT_FALSE(Tweens::IsTweening(mover));
  t.Kill();  // too late: it stays complete
  EXPECT_TRUE(t.IsComplete());
}

TEST_F(TweenTiming, YoyoLoopsGoBackEverySecondTimeAndEndByTheirCount) {
  struct Sample {
    double at;
    float x;
  };
  struct Case {
    int loops;
    LoopType type;
    std::vector<Sample> samples;
    float end;
  };
  // With Yoyo the second loop runs backwards, so at 1.25 s x is 16 - 4 = 12. An odd number of
  // loops ends at the target, an even one at the start; Restart ends at the target.
  const Case cases[] = {
      {3, LoopType::Yoyo, {{0.5, 8}, {1.25, 12}, {1.75, 4}, {2.25, 4}}, 16.0f},
      {2, LoopType::Yoyo, {{0.75, 12}, {1.5, 8}}, 0.0f},
      {2, LoopType::Restart, {{0.5, 8}, {1.25, 4}}, 16.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.loops << " loops, type " << int(c.type));
    mover->SetPosition(Vector3::zero);
    int completions = 0;
    Tween t = Tweens::Move(mover, {16, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
      ++completions;
    });
    EXPECT_FLOAT_EQ(t.Duration(), float(c.loops));
    double now = 0.0;
    for (const Sample& s : c.samples) {
      // Samples hold times from the start of the tween, while Run takes a span, hence the
      // difference.
      Run(s.at - now);
      now = s.at;
      EXPECT_NEAR(X(), s.x, 1e-4f) << "at " << s.at;
    }
    // Stops one frame short of the end, where the completion must not have run. The three frames
    // after it pass the end and show that it runs once and that the mover stays.
    Run(c.loops - now - kFrame);
    EXPECT_EQ(completions, 0);
    Run(kFrame * 3);
    EXPECT_NEAR(X(), c.end, 1e-4f);
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(TweenTiming, EndlessLoopsNeverCompleteButCanBeKilled) {
  bool completed = false;
  Tween t = Tweens::Move(mover, {16, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
    completed = true;
  });
  Run(10.25);
  // Ten loops bring the mover back to 0, and a quarter of the eleventh, a forward one, gives 4.
  EXPECT_NEAR(X(), 4.0f, 1e-3f);
  t.Complete();  // no end to jump to
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(completed);
  t.Kill();
  Run(0.5);
  EXPECT_NEAR(X(), 4.0f, 1e-3f);
  EXPECT_FALSE(completed);
}

TEST_F(TweenTiming, CompleteJumpsToTheEndAndRunsTheCompletionKillDoesNeither) {
  int completions = 0;
  Tweens::Move(mover, {16, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  Run(0.25);
  EXPECT_EQ(Tweens::Complete(mover), 1);
  EXPECT_EQ(X(), 16.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(Tweens::IsTweening(mover));
  EXPECT_EQ(Tweens::Complete(mover), 0);  // nothing left: no second completion
  EXPECT_EQ(completions, 1);

  Tweens::Move(mover, {0, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  Run(0.25);
  EXPECT_TRUE(Tweens::IsTweening(mover));
  EXPECT_EQ(Tweens::Kill(mover), 1);
  Run(1.0);
  // The move back from 16 to 0 was killed after a quarter: 16 - 4 = 12.
  EXPECT_NEAR(X(), 12.0f, 1e-4f);
  EXPECT_EQ(completions, 1);

  Tweens::Move(mover, {0, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
  EXPECT_EQ(Tweens::Kill(mover, true), 1);  // kill with completion
  EXPECT_EQ(X(), 0.0f);
  EXPECT_EQ(completions, 2);
}

TEST_F(TweenTiming, CompleteBeforeTheFirstFrameStillReadsTheStart) {
  mover->SetPosition({4, 0, 0});
  Tween t = Tweens::Move(mover, {8, 0, 0}, 1.0f).SetLoops(2, LoopType::Yoyo);
  t.Complete();
  // A start left unread at zero would give 0 here, not 4.
  EXPECT_EQ(X(), 4.0f);  // a yoyo of two loops ends where it began
}

TEST_F(TweenTiming, TweensOfADestroyedObjectEndSilently) {
  bool completed = false;
  Tweens::Move(mover, {16, 0, 0}, 1.0f).OnComplete([&] { completed = true; });
  Tweens::Rotate(mover, Vector3(0, 90, 0), 1.0f);
  Run(0.25);
  EXPECT_TRUE(Tweens::IsTweening(mover));
  Object::Destroy(mover->gameObject());
  Run(2.0);
  EXPECT_FALSE(completed);
  // Both the move and the rotation must be gone from the system, not merely idle.
  EXPECT_EQ(engine->loop().GetSystem<TweenSystem>()->activeCount(), 0);
}

TEST_F(TweenTiming, ScaledTweensStopWithTheClockUnscaledOnesGoOn) {
  float paused = 0.0f;
  Tweens::Move(mover, {16, 0, 0}, 1.0f).SetEase(Ease::Linear);
  Tweens::To([&] { return paused; }, [&](float v) { paused = v; }, 1.0f, 1.0f).SetEase(Ease::Linear).SetUnscaledTime();
  Run(0.25);
  Time::SetTimeScale(0.0f);
  Run(0.25);
  EXPECT_NEAR(X(), 4.0f, 1e-4f);
  EXPECT_NEAR(paused, 0.5f, 1e-5f);
  Time::SetTimeScale(2.0f);
  Run(0.125);
  // At scale 2, 0.125 s of frame time counts as 0.25 s for the tween, which adds 4 to the 4 it had
  // when the clock stopped.
  EXPECT_NEAR(X(), 8.0f, 1e-4f);
}

TEST_F(TweenTiming, WithoutAnEngineNothingIsMade) {
  engine.reset();
  LogCapture capture;
  Tween t = Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f);
  EXPECT_FALSE(t.valid());
  t.SetEase(Ease::Linear).Complete();  // an empty handle does nothing
  EXPECT_TRUE(capture.Contains("Tween: To refused, no engine runs"));
}

}  // namespace
}  // namespace engine
