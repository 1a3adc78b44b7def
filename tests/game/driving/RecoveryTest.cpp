// The AI's recovery on the circuit: entering when sideways, wrong way or stalled, the way out, and
// the reset onto the road when recovery takes longer than 2.5 s.
#include "DrivingWorld.h"
#include "DriverTestSeam.h"

#include "engine/physics/BoxCollider.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

using testing::DrivingWorld;

// Runs the opponent down the start straight until `kmh`.
void RunUpTo(DrivingWorld& world, AICarController* ai, float kmh) {
  // Gives up after 1500 steps, 30 s of driving, so a car that cannot reach the speed does not loop
  // for ever.
  for (int i = 0; i < 50 * 30 && ai->carController->speed() < kmh; ++i) world.Step();
  ASSERT_GE(ai->carController->speed(), kmh);
}

TEST(RecoveryEntry, SidewaysEntersAtOnceButSixtyDegreesWhileMovingOnDoesNot) {
  struct Case {
    float turn;
    RaceDriverNavigationMode before, after;
  };
  // Each case sets the mode before the step and names the mode after it. The 65 degree case starts
  // in Recovery because only then does the band between the two thresholds show: 60 degrees does
  // not start a recovery, yet 65 does not end one.
  const Case cases[] = {
      {90, RaceDriverNavigationMode::LineFollowing, RaceDriverNavigationMode::Recovery},
      {80, RaceDriverNavigationMode::LineFollowing, RaceDriverNavigationMode::Recovery},
      {-80, RaceDriverNavigationMode::LineFollowing, RaceDriverNavigationMode::Recovery},
      {60, RaceDriverNavigationMode::LineFollowing, RaceDriverNavigationMode::LineFollowing},
      {65, RaceDriverNavigationMode::Recovery, RaceDriverNavigationMode::Recovery},  // the 55..75 band keeps it
      {20, RaceDriverNavigationMode::Recovery, RaceDriverNavigationMode::LineFollowing},
  };
  for (const Case& c : cases) {
    DrivingWorld world;
    AICarController* ai = world.MakeOpponent(0, 0);
    world.Step(25);
    world.Drive();
    RunUpTo(world, ai, 100);
    // Past the first 5 s of the race, in which the driver is exempt from recovery.
    world.sequence->raceTimer = 10;
    Transform* t = ai->transform();
    // Only the heading is turned, relative to the present one. The velocity is not set, so the car
    // is still carried along the road at speed and a stall cannot be what triggers the entry.
    t->SetRotation(Quaternion::AngleAxis(c.turn, Vector3::up) * t->rotation());
    ai->NavMode = c.before;
    world.Step();
    EXPECT_EQ(ai->NavMode, c.after) << c.turn << " degrees";
  }
}

// A wall across lane 0 a few metres ahead of interface `interface`.
void WallAhead(DrivingWorld& world, int interface, float metres) {
  const RaceTrackManager_TrackInterface* at = world.track->GetInterface(interface);
  Object* wall = Object::Create("Wall");
  // The box is 2 m high, so raising its centre by 1 m stands it on the lane. It is 0.5 m thick: at
  // 4 m ahead its near face is 3.75 m from the node.
  wall->transform()->SetPositionAndRotation(at->GetRaceLineNode(0)->position() + at->look() * metres + Vector3(0, 1, 0),
                                            at->rotation());
  wall->AddComponent<BoxCollider>()->SetSize(Vector3(4, 2, 0.5f));
}

TEST(RecoveryReset, StuckBehindAWallTheCarRecoversThenIsPutBackOnTheLaneZeroMidpoint) {
  DrivingWorld world;
  LogCapture log;
  AICarController* ai = world.MakeOpponent(20, 0);
  WallAhead(world, 20, 4);
  world.Step(25);
  world.Drive();
  world.Step(10);
  // The car is already held up by the wall here, so only the race clock keeps it out of recovery.
  // Moving the clock to 10 lets the very next step enter.
  EXPECT_EQ(ai->NavMode, RaceDriverNavigationMode::LineFollowing) << "the first 5 s of the race are exempt";
  world.sequence->raceTimer = 10;
  world.Step();
  ASSERT_EQ(ai->NavMode, RaceDriverNavigationMode::Recovery);
  int steps = 0;
  bool aimedLow = true;
  while (log.Count("Resetting car ...") == 0 && steps < 500) {
    world.Step();
    ++steps;
    // The log is checked again after the step, because the step that resets the car also ends the
    // recovery, and its target speed does not belong to the range tested.
    if (ai->NavMode == RaceDriverNavigationMode::Recovery && log.Count("Resetting car ...") == 0) {
      aimedLow &= Seam::targetSpeed(*ai) >= 10.0f && Seam::targetSpeed(*ai) <= 50.0f;
    }
  }
  ASSERT_EQ(log.Count("Resetting car ..."), 1);
  EXPECT_TRUE(aimedLow);
  // Counted from the step after the entry: 123 to 127 steps of 0.02 s fall within the tolerance.
  EXPECT_NEAR(steps * DrivingWorld::kStep, 2.5f, 0.05f);
  const int i = ai->GetCurrentTarget();
  const int j = world.Prev(i);
  // The car is put halfway between the lane 0 nodes of its target interface and the one before it,
  // lifted by 0.2 m.
  const Vector3 mid = (world.track->GetInterface(j)->GetRaceLineNode(0)->position() +
                       world.track->GetInterface(i)->GetRaceLineNode(0)->position()) * 0.5f + Vector3(0, 0.2f, 0);
  EXPECT_LT(Vector3::Distance(ai->transform()->position(), mid), 0.3f);
  EXPECT_LT(Quaternion::Angle(ai->transform()->rotation(), world.track->GetTrackSectionRotation(i)), 2.0f);
  EXPECT_FALSE(Seam::resettingCar(*ai));
  EXPECT_EQ(ai->NavMode, RaceDriverNavigationMode::LineFollowing);
  EXPECT_EQ(Seam::crashTimer(*ai), 0.0f);
}

TEST(RecoveryReset, AtTargetZeroTheOtherEndIsTheLastInterface) {
  DrivingWorld world;
  const int n = world.track->GetInterfaceCount();
  AICarController* ai = world.MakeOpponent(n - 1, 0);
  // The target is written through the seam, so the interface before it has to wrap round to n - 1
  // instead of becoming -1.
  Seam::currentInterfaceNum(*ai) = 0;
  Seam::StartReset(*ai);
  const Vector3 mid = (world.track->GetInterface(n - 1)->GetRaceLineNode(0)->position() +
                       world.track->GetInterface(0)->GetRaceLineNode(0)->position()) * 0.5f + Vector3(0, 0.2f, 0);
  // The reset is called directly and no step follows, so nothing has moved the car and the
  // tolerance can be far tighter than the 0.3 m used after stepping.
  EXPECT_LT(Vector3::Distance(ai->transform()->position(), mid), 1e-3f);
}

TEST(RecoveryExit, MovingOnAboveTheStallSpeedFacingTheRoadLeavesRecoveryAndRestartsTheTimer) {
  DrivingWorld world;
  AICarController* ai = world.MakeOpponent(0, 0);
  world.Step(25);
  world.Drive();
  RunUpTo(world, ai, 60);
  world.sequence->raceTimer = 10;
  ai->NavMode = RaceDriverNavigationMode::Recovery;
  // Close to the 2.5 s limit, so that a timer that merely ran on would read 2.02. The check below
  // expects 0.02: restarted, then counted for this one step.
  Seam::crashTimer(*ai) = 2.0f;
  world.Step();
  EXPECT_EQ(ai->NavMode, RaceDriverNavigationMode::LineFollowing);
  EXPECT_NEAR(Seam::crashTimer(*ai), DrivingWorld::kStep, 1e-5f);
}

TEST(RecoveryDriveModes, ReverseRecoveryAsksForFullBrakeAndSteersOppositeLock) {
  DrivingWorld world;
  AICarController* ai = world.MakeOpponent(20, 0);
  Seam::recoveryDriveMode(*ai) = RaceDriverRecoveryDriveMode::Reverse;
  WallAhead(world, 20, 4);
  world.Step(25);
  world.Drive();
  world.sequence->raceTimer = 10;
  Seam::laneChangeDecisionCounter(*ai) = 100;
  Seam::laneChangeInterpolator(*ai) = 5;
  // Turned 20 degrees to the right of the road: the steering point lies to the left.
  Transform* t = ai->transform();
  t->SetRotation(Quaternion::AngleAxis(20, Vector3::up) * t->rotation());
  world.Step(6);
  ASSERT_EQ(ai->NavMode, RaceDriverNavigationMode::Recovery);
  EXPECT_EQ(Seam::targetSpeed(*ai), 30.0f);
  // Minus one on the gas is the full brake request; with autoReverse on, the same request drives
  // the car backwards, as the next test shows.
  EXPECT_EQ(Seam::gasInput(*ai), -1.0f);
  EXPECT_GT(Seam::steerInput(*ai), 0.9f);  // opposite lock to the forward recovery's left turn
  EXPECT_EQ(ai->CurrRLN, 0);        // no lane decisions in this drive mode
}

TEST(RecoveryDriveModes, InReverseRecoveryACarFacingAWallBacksAwayFromIt) {
  DrivingWorld world;
  VehicleSettings::Instance().autoReverse = true;  // as the race launch sets it
  AICarController* ai = world.MakeOpponent(20, 0);
  Seam::recoveryDriveMode(*ai) = RaceDriverRecoveryDriveMode::Reverse;
  WallAhead(world, 20, 3);
  world.Step(25);
  world.Drive();
  world.sequence->raceTimer = 10;
  // Direction and start are taken before the car moves, so the last check measures the way covered
  // along the road; a negative result means backwards.
  const Vector3 look = world.track->GetInterface(20)->look();
  const Vector3 start = ai->transform()->position();
  world.Step();
  ASSERT_EQ(ai->NavMode, RaceDriverNavigationMode::Recovery);
  // With the entry step this makes about 2.02 s in recovery, under the 2.5 s at which a reset
  // would move the car and spoil the distance.
  world.Seconds(2.0f);  // still short of the reset
  ASSERT_EQ(ai->NavMode, RaceDriverNavigationMode::Recovery);
  EXPECT_EQ(ai->carController->gearDirection(), -1);
  EXPECT_LT(ai->carController->speed(), -3.0f) << "the brake request drives it backwards";
  EXPECT_LT(Vector3::Dot(ai->transform()->position() - start, look), -1.5f);
}

TEST(RecoveryDriveModes, LeavingReverseRecoveryTheCarGoesBackToAForwardGear) {
  DrivingWorld world;
  VehicleSettings::Instance().autoReverse = true;
  AICarController* ai = world.MakeOpponent(20, 0);
  Seam::recoveryDriveMode(*ai) = RaceDriverRecoveryDriveMode::Reverse;
  WallAhead(world, 20, 3);
  world.Step(25);
  world.Drive();
  world.sequence->raceTimer = 10;
  // Long enough to be rolling in reverse, short enough that no reset has happened.
  world.Seconds(1.5f);
  ASSERT_EQ(ai->carController->gearDirection(), -1);
  // Both modes are set by hand, so the test does not depend on how the driver would leave recovery
  // by itself.
  Seam::recoveryDriveMode(*ai) = RaceDriverRecoveryDriveMode::Forward;
  ai->NavMode = RaceDriverNavigationMode::LineFollowing;
  world.sequence->raceTimer = 0;  // no new entry: only the hand-over is under test
  world.Seconds(4.0f);  // the throttle brakes the reversing car, then takes it forward again
  EXPECT_EQ(ai->carController->gearDirection(), 1);
  EXPECT_GT(ai->carController->speed(), 3.0f);
}

TEST(RecoveryReset, ACarPushedOffTheRoadIsBackOnTheTrackWithinTheRecoveryTime) {
  // Shoved to the right-hand verge against the wall, turned across the road and still sliding. Nosed
  // into the wall it cannot turn away in time and is reset; nosed towards the road it drives out.
  struct Case {
    int interface;
    float turn, inFromWall;
    bool reset;
  };
  // Positive turns point to the right, towards the wall: 70 and 110 degrees nose into it on either
  // side of square. At -100 degrees the nose points left, to the open road.
  const Case cases[] = {{20, 70, 1.5f, true}, {20, 110, 1.5f, true}, {40, -100, 1.2f, false}};
  for (const Case& c : cases) {
    DrivingWorld world;
    VehicleSettings::Instance().autoReverse = true;
    LogCapture log;
    AICarController* ai = world.MakeOpponent(c.interface, 0);
    world.Step(25);
    world.Drive();
    world.Seconds(1.0f);
    world.sequence->raceTimer = 10;
    const RaceTrackManager_TrackInterface* at = world.track->GetInterface(world.Next(c.interface));
    // Flattened, so that both the offset from the wall and the slide below are level even where
    // the road is banked.
    Vector3 across = at->rightWallNode() - at->GetRaceLineNode(0)->position();
    across.y = 0;
    Vector3 look = at->look();
    look.y = 0;
    const Vector3 spot = at->rightWallNode() - across.normalized() * c.inFromWall;
    ai->transform()->SetPositionAndRotation(
        DrivingWorld::Ground(spot),
        Quaternion::AngleAxis(c.turn, Vector3::up) * Quaternion::LookRotation(look.normalized()));
    // Sliding at 3 m/s towards the wall, with any spin from the earlier driving cleared so that
    // each case starts alike.
    Seam::rigid(*ai)->SetVelocity(across.normalized() * 3.0f);
    Seam::rigid(*ai)->SetAngularVelocity(Vector3::zero);
    int steps = 0;
    // The entry may take some steps while the car still slides; it gets at most 50, one second.
    while (ai->NavMode != RaceDriverNavigationMode::Recovery && steps < 50) {
      world.Step();
      ++steps;
    }
    ASSERT_EQ(ai->NavMode, RaceDriverNavigationMode::Recovery) << c.turn << " degrees";
    // Counted afresh, so that the limit below covers only the time in recovery.
    steps = 0;
    // Ends at a reset or when the car gets out by itself, and the reset count then tells which.
    // Either way it must be within 2.54 s.
    while (log.Count("Resetting car ...") == 0 && ai->NavMode == RaceDriverNavigationMode::Recovery && steps < 500) {
      world.Step();
      ++steps;
    }
    EXPECT_LE(steps * DrivingWorld::kStep, 2.5f + 2 * DrivingWorld::kStep) << c.turn << " degrees";
    ASSERT_EQ(log.Count("Resetting car ..."), c.reset ? 1 : 0) << c.turn << " degrees";
    if (c.reset) {
      const int i = ai->GetCurrentTarget();
      const Vector3 mid = (world.track->GetInterface(world.Prev(i))->GetRaceLineNode(0)->position() +
                           world.track->GetInterface(i)->GetRaceLineNode(0)->position()) * 0.5f + Vector3(0, 0.2f, 0);
      EXPECT_LT(Vector3::Distance(ai->transform()->position(), mid), 0.3f) << c.turn << " degrees";
      EXPECT_LT(Quaternion::Angle(ai->transform()->rotation(), world.track->GetTrackSectionRotation(i)), 2.0f);
    }
    // Back on the road it races on.
    world.Seconds(3.0f);
    EXPECT_EQ(ai->NavMode, RaceDriverNavigationMode::LineFollowing) << c.turn << " degrees";
    EXPECT_GT(ai->carController->speed(), 20.0f) << c.turn << " degrees";
    // The same count as before the 3 s drive, so no further reset was needed.
    EXPECT_EQ(log.Count("Resetting car ..."), c.reset ? 1 : 0) << c.turn << " degrees";
  }
}

TEST(RecoveryHold, AnInactiveDriverStaysInRecoveryWithoutSteeringOrThrottle) {
  DrivingWorld world;
  AICarController* ai = world.MakeOpponent(0, 0);
  world.Step(25);
  world.Drive();
  Seam::Active(*ai) = false;
  // Values that are neither zero nor full lock: finding them unchanged after five steps shows that
  // nothing wrote to them. The race clock is not moved on here, so inactivity leads to recovery
  // even in the first 5 s.
  Seam::steerInput(*ai) = 0.3f;
  Seam::gasInput(*ai) = 0.4f;
  world.Step(5);
  EXPECT_EQ(ai->NavMode, RaceDriverNavigationMode::Recovery);
  EXPECT_EQ(Seam::steerInput(*ai), 0.3f);
  EXPECT_EQ(Seam::gasInput(*ai), 0.4f);
}

}  // namespace
}  // namespace game
