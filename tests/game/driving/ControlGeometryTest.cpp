// The arithmetic of the touch controls: which zone a touch works, the tilt's dead zone and clamps, the
// floating wheel's turn and its steering, the frame-rate watch and the keys' steering ramp.
#include "game/driving/DrivingStandIns.h"
#include "game/driving/QualityWatch.h"
#include "game/driving/SteeringRamp.h"
#include "game/driving/SteeringWheelWidget.h"
#include "game/driving/TiltSteering.h"
#include "game/driving/TouchZones.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

using engine::Vector2;

TEST(TouchZones, EachModeSplitsTheBottomOfTheScreenItsWayAndTheTopDrivesNothing) {
  struct Case {
    int32_t mode;
    Vector2 touch;
    TouchZone zone;
  };
  // A 1000 x 500 screen: the fifths end at 200 and 800, the half at 500, the driving area below 400.
  const Case cases[] = {
      {1, {199, 100}, TouchZone::Left},   {1, {200, 100}, TouchZone::Brake}, {1, {500, 100}, TouchZone::Brake},
      {1, {800, 100}, TouchZone::Brake},  {1, {801, 100}, TouchZone::Right}, {1, {0, 0}, TouchZone::Left},
      {1, {999, 399}, TouchZone::Right},  {1, {100, 400}, TouchZone::None},  {1, {900, 480}, TouchZone::None},
      {2, {10, 10}, TouchZone::Brake},    {2, {990, 399}, TouchZone::Brake}, {2, {500, 400}, TouchZone::None},
      {3, {501, 100}, TouchZone::Brake},  {3, {500, 100}, TouchZone::Wheel}, {3, {20, 300}, TouchZone::Wheel},
      {3, {700, 450}, TouchZone::None},   {4, {100, 100}, TouchZone::None},  {0, {500, 100}, TouchZone::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZoneOf(c.mode, c.touch, 1000, 500), c.zone) << c.mode << " at " << c.touch.x << "," << c.touch.y;
  }
  // Integer fifths of an odd width: 1001 / 5 = 200, 4 * 1001 / 5 = 800.
  EXPECT_EQ(ZoneOf(1, {199.5f, 10}, 1001, 500), TouchZone::Left);
  EXPECT_EQ(ZoneOf(1, {800.5f, 10}, 1001, 500), TouchZone::Right);
}

TEST(TiltSteering, SmallTremorsSteerNothingAndSteepTiltsNoMoreThanFullLock) {
  struct Case {
    float acceleration, sensitivity, steer;
  };
  const Case cases[] = {
      {0.0f, 2.5f, 0.0f},   {0.03f, 2.5f, 0.0f},  {-0.03f, 2.5f, 0.0f}, {0.031f, 2.5f, 0.0775f},
      {0.2f, 2.5f, 0.5f},   {-0.2f, 2.5f, -0.5f}, {0.4f, 2.5f, 1.0f},   {0.9f, 2.5f, 1.0f},
      {-1.5f, 2.5f, -1.0f}, {0.2f, 1.0f, 0.2f},   {NAN, 2.5f, 0.0f},    {INFINITY, 2.5f, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(TiltSteering(c.acceleration, c.sensitivity), c.steer, 1e-5f) << c.acceleration << " x " << c.sensitivity;
  }
}

TEST(SteeringWheel, TheAngleFromUpIsMeasuredEitherSideAndTheTurnFollowsTheFinger) {
  struct AngleCase {
    Vector2 offset;
    float degrees;
  };
  for (const AngleCase c : {AngleCase{{0, 10}, 0}, AngleCase{{10, 0}, 90}, AngleCase{{-10, 0}, 90},
                            AngleCase{{0, -10}, 180}, AngleCase{{10, 10}, 45}, AngleCase{{0, 0}, 0}}) {
    EXPECT_NEAR(SteeringWheelWidget::AngleFromUp(c.offset), c.degrees, 1e-3f) << c.offset.x << "," << c.offset.y;
  }
  const Vector2 centre{300, 200};
  struct TurnCase {
    float wheel, previous;
    Vector2 touch;
    float turned;
  };
  const TurnCase turns[] = {
      {0, 0, {400, 300}, 45},      // right of the centre, round from the top: turns right
      {0, 0, {200, 300}, -45},     // left of it: turns left
      {30, 45, {400, 200}, 75},    // on round to the side: +45 more
      {0, 0, {305, 300}, 0},       // within the dead zone across the centre: nothing
      {100, 0, {400, 100}, 120},   // past the lock: held at the maximum angle
      {-100, 0, {200, 100}, -120},
  };
  for (const TurnCase& t : turns) {
    EXPECT_NEAR(SteeringWheelWidget::Turn(t.wheel, t.previous, t.touch, centre, 12, 120), t.turned, 1e-3f)
        << t.touch.x << "," << t.touch.y;
  }
}

TEST(SteeringWheel, ReleasedItStraightensByTheResetSpeedAndItsInputIsRoundedHundredthsOfTheLock) {
  struct StraightenCase {
    float angle, after;
  };
  for (const StraightenCase c : {StraightenCase{50, 38}, StraightenCase{-50, -38}, StraightenCase{11.9f, 0},
                                 StraightenCase{-11.9f, 0}, StraightenCase{12, 0}}) {
    EXPECT_NEAR(SteeringWheelWidget::Straighten(c.angle, 12), c.after, 1e-4f) << c.angle;
  }
  struct InputCase {
    float angle, maximum, multiplier, input;
  };
  const InputCase inputs[] = {
      {0, 120, 1.5f, 0},       {60, 120, 1.0f, 0.5f},    {60, 120, 1.5f, 0.75f}, {-60, 120, 1.5f, -0.75f},
      {120, 120, 1.5f, 1.0f},  {-120, 120, 1.5f, -1.0f}, {10, 0, 1.5f, 0.0f},    // no lock: no steering
      {0.5f, 100, 1.0f, 0.0f},   // half a hundredth: half to even, 0
      {1.5f, 100, 1.0f, 0.02f},  // one and a half: half to even, 2
      {-2.5f, 100, 1.0f, -0.02f},
  };
  for (const InputCase& c : inputs) {
    EXPECT_NEAR(SteeringWheelWidget::InputOf(c.angle, c.maximum, c.multiplier), c.input, 1e-5f) << c.angle;
  }
}

TEST(QualityWatch, ASlowFrameRateDropsTheQualityAtMostOnceASecond) {
  struct Case {
    float smoothed;
    float seconds;  // of frames of 1/30 s
    int drops;
  };
  const Case cases[] = {
      {0.06f, 0.5f, 1},   // the watch starts a second into the race: the first slow frame drops at once
      {0.06f, 3.0f, 3},   // then once a second
      {0.05f, 2.05f, 3},  // exactly 20 frames a second is slow
      {0.049f, 5.0f, 0},  // just over 20 is not
      {0.0166f, 5.0f, 0},
  };
  for (const Case& c : cases) {
    QualityWatch watch;
    watch.lastQualityChange = 1.0f;
    int drops = 0;
    for (float t = 0; t < c.seconds - 1e-4f; t += 1.0f / 30.0f) drops += watch.Advance(1.0f / 30.0f, c.smoothed) ? 1 : 0;
    EXPECT_EQ(drops, c.drops) << c.smoothed << " for " << c.seconds << " s";
  }
}

TEST(SteeringRamp, AHeldKeyWindsTheLockOnAndLetGoItComesBackFaster) {
  // The steering buttons' pace: 3 a second on, 5 a second back.
  struct Step {
    float target, dt, value;
  };
  const Step steps[] = {
      {1, 0.1f, 0.3f},   {1, 0.1f, 0.6f},  {1, 0.2f, 1.0f},  {1, 0.5f, 1.0f},  // held: on over a third of a second
      {0, 0.1f, 0.5f},   {0, 0.2f, 0.0f},                                      // let go
      {-1, 0.1f, -0.3f}, {1, 0.04f, -0.1f}, {1, 0.1f, 0.0f}, {1, 0.1f, 0.3f},  // back to the centre, then over
      {0.5f, 0.2f, 0.5f},                                                       // a half stick: up to half a lock
  };
  SteeringRamp ramp;
  for (const Step& s : steps) {
    EXPECT_NEAR(ramp.Advance(s.target, s.dt, 3.0f, 5.0f), s.value, 1e-5f) << s.target << " for " << s.dt;
  }
}

TEST(DrivingStandIns, TheStickHasADeadZoneAndStillReachesFullLock) {
  struct Case {
    float stick, steer;
  };
  for (const Case c : {Case{0, 0}, Case{0.15f, 0}, Case{-0.1f, 0}, Case{0.575f, 0.5f}, Case{-0.575f, -0.5f},
                       Case{1, 1}, Case{-1, -1}}) {
    EXPECT_NEAR(DrivingStandIns::StickSteer(c.stick), c.steer, 1e-5f) << c.stick;
  }
}

}  // namespace
}  // namespace game
