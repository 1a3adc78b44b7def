// The player driver: its assists and limiter as tables, and its progress on the committed circuit
// with a real car, moved by the test along the lanes or driven by its own engine.
#include "DrivingWorld.h"
#include "DriverTestSeam.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "game/driving/LapRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace game {
namespace {

using testing::DrivingWorld;

// One row for the ideal throttle: current speed and lane speed in km/h, brake assist strength from
// 0 to 1, and the throttle expected back, where a negative value is a request to brake.
struct IdealCase {
  float speed, lane, assist, expected;
};

// At lane speed 100 the aim is 115 with no assist and 100 with full assist. Throttle fades from 1
// to 0 over the last 15 km/h below the aim, so 107.5 against 115 gives 0.5. Well above the aim the
// request is -0.015 per km/h: 145 is 30 over and gives -0.45. Just above it there is a coasting
// band, so 129.9 still gives 0.
TEST(PlayerIdealThrottle, AimsAboveTheLaneSpeedUnlessBrakeAssistIsFull) {
  const IdealCase cases[] = {
      {0, 100, 0, 1},      {100, 100, 0, 1},    {107.5f, 100, 0, 0.5f}, {115, 100, 0, 0},
      {129.9f, 100, 0, 0}, {145, 100, 0, -0.45f}, {100, 100, 1, 0},      {92.5f, 100, 1, 0.5f},
      {120, 100, 1, -0.3f}, {3, 0, 0, 0},
  };
  for (const IdealCase& c : cases) {
    EXPECT_NEAR(PlayerCarController::CalculateIdealThrottle(c.speed, c.lane, c.assist), c.expected, 1e-4f)
        << c.speed << " km/h, lane " << c.lane << ", assist " << c.assist;
  }
}

// The expected values are a weighted mean, the driver's brake counting 1 and the assist counting
// its strength: brake 0.2, request 0.6, strength 0.5 gives (0.2 + 0.5 * 0.6) / 1.5 = 0.333. A
// positive ideal throttle is no braking request, so 0.4 stays 0.4 instead of being averaged down.
TEST(PlayerAssists, BrakeAssistTurnsABrakingRequestIntoBrake) {
  struct Case {
    float brake, ideal, strength, expected;
  };
  for (const Case c : {Case{0, -0.3f, 1, 0.15f}, Case{0, -0.3f, 0, 0}, Case{0.4f, 0.5f, 1, 0.4f}, Case{1, -1, 1, 1},
                       Case{0.2f, -0.6f, 0.5f, (0.2f + 0.3f) / 1.5f}}) {
    EXPECT_NEAR(PlayerCarController::AssistBrake(c.brake, c.ideal, c.strength), c.expected, 1e-5f)
        << c.brake << " " << c.ideal << " " << c.strength;
  }
}

// The pull is 7.5 * sin(angle) less a dead zone of 0.2, limited to 1, then averaged with the
// driver's steering by strength. At 1 degree 0.131 falls inside the dead zone and gives 0; at 10
// degrees 1.10 is cut to 1, and (0 + 1) / 2 gives 0.5. Full opposite steering against a full pull
// cancels to 0.
TEST(PlayerAssists, SteeringAssistPullsTowardsTheNextInterfaceWithADeadZone) {
  // Gives a 30 m offset turned from straight ahead (+z) towards +x, so positive angles ask for
  // positive steering.
  auto toward = [](float degrees) {
    const float r = degrees * 3.14159265f / 180.0f;
    return Vector3(std::sin(r), 0, std::cos(r)) * 30.0f;
  };
  struct Case {
    float steer, strength, degrees, expected;
  };
  for (const Case c : {Case{0, 1, 10, 0.5f}, Case{0, 1, -10, -0.5f}, Case{0, 1, 1, 0}, Case{0, 0, 10, 0},
                       Case{1, 1, 10, 1}, Case{-1, 1, 10, 0}, Case{0, 0.5f, 5, 0.5f * (7.5f * std::sin(0.0872665f) - 0.2f) / 1.5f}}) {
    EXPECT_NEAR(PlayerCarController::AssistSteer(c.steer, c.strength, Vector3::forward, toward(c.degrees)), c.expected, 1e-3f)
        << c.steer << " " << c.strength << " " << c.degrees;
  }
}

TEST(PlayerAssists, TheAutomaticThrottleClimbsSlowlyAndFallsFast) {
  struct Case {
    float current, ideal, expected;
  };
  for (const Case c : {Case{0, 1, 0.05f}, Case{0.5f, 0.2f, 0.3f}, Case{0.5f, -0.8f, -0.8f}, Case{0.3f, 0.3f, 0.3f},
                       Case{-1, -1, -1}}) {
    EXPECT_NEAR(PlayerCarController::EaseThrottle(c.current, c.ideal), c.expected, 1e-5f) << c.current << " " << c.ideal;
  }
}

// Above the zone speed the throttle is cut and the brake is the excess as a share of that speed:
// (90 - 60) / 60 = 0.5, reaching 1 at 120. Between half and full zone speed the throttle drops to
// 1 - 45 / 60 = 0.25, or to 0 during a gear change, and the brake is kept. At half the zone speed
// or less both inputs pass unchanged.
TEST(PlayerBrakeZone, TheLimiterCutsThrottleAtTheZoneSpeedAndBrakesUpToTwiceIt) {
  struct Case {
    float speed, zone;
    bool changingGear;
    float throttle, brake;
  };
  for (const Case c : {Case{120, 60, false, 0, 1}, Case{90, 60, false, 0, 0.5f}, Case{45, 60, false, 0.25f, 0.1f},
                       Case{45, 60, true, 0, 0.1f}, Case{30, 60, false, 0.7f, 0.1f}, Case{20, 60, false, 0.7f, 0.1f}}) {
    // The limiter changes both in place, so each case starts again from 0.7 and 0.1; these same
    // values in the expected columns mean the input was left alone.
    float throttle = 0.7f, brake = 0.1f;
    PlayerCarController::LimitInBrakeZone(c.speed, c.zone, c.changingGear, throttle, brake);
    EXPECT_NEAR(throttle, c.throttle, 1e-5f) << c.speed;
    EXPECT_NEAR(brake, c.brake, 1e-5f) << c.speed;
  }
}

// With a limit of 50 and a full width of 250, damage 10 leaves 250 * (1 - 10 / 50) = 200. Red
// rises over the first half of the damage (10 / 25 = 0.4) and green falls over the second. Damage
// past the limit stays at width 0 and full red.
TEST(PlayerDamageGauge, ShrinksAndTurnsFromGreenThroughYellowToRed) {
  struct Case {
    float damage, width;
    Color color;
  };
  for (const Case c : {Case{0, 250, Color(0, 1, 0, 1)}, Case{25, 125, Color(1, 1, 0, 1)}, Case{50, 0, Color(1, 0, 0, 1)},
                       Case{60, 0, Color(1, 0, 0, 1)}, Case{10, 200, Color(0.4f, 1, 0, 1)}}) {
    EXPECT_NEAR(PlayerCarController::DamageGaugeWidth(c.damage, 50, 250), c.width, 1e-4f) << c.damage;
    const Color got = PlayerCarController::DamageGaugeColor(c.damage, 50);
    EXPECT_NEAR(got.r, c.color.r, 1e-4f) << c.damage;
    EXPECT_NEAR(got.g, c.color.g, 1e-4f) << c.damage;
    EXPECT_EQ(got.b, 0);
  }
}

// ---- On the circuit ----

TEST(PlayerOnTrack, CrossingBackwardsUnregistersAndForwardsRegistersAgain) {
  DrivingWorld world;
  PlayerCarController* player = world.MakePlayer(0, 0);
  Object* car = player->gameObject();
  world.Place(car, 3, 4, 0.5f);  // in section 4
  world.Step();
  player->Start();  // locate again where the test put it
  // The target is the interface ahead: a car between 3 and 4 has target 4 and previous interface
  // 3.
  ASSERT_EQ(player->GetCurrentTarget(), 4);
  world.Drive();
  world.Step();
  world.Place(car, 4, 5, 0.5f);
  world.Step();
  ASSERT_EQ(player->GetCurrentTarget(), 5);
  ASSERT_EQ(Seam::previousInterfaceNum(*player), 4);
  // Times are kept under the index of the target, so slot 5 is already filled when the car has
  // crossed 4 and is heading for 5.
  EXPECT_GE(world.sequence->timesAtInterfaces[5], 0.0f);
  world.Place(car, 3, 4, 0.5f);  // back over interface 4
  world.Step();
  EXPECT_EQ(player->GetCurrentTarget(), 4);
  EXPECT_EQ(Seam::previousInterfaceNum(*player), 3);
  // Backing over interface 4 makes it the target again and resets its slot to -1, which stands for
  // no time.
  EXPECT_EQ(world.sequence->timesAtInterfaces[4], -1.0f);
  world.Place(car, 4, 5, 0.5f);
  world.Step();
  EXPECT_EQ(player->GetCurrentTarget(), 5);
}

TEST(PlayerOnTrack, TheRingWrapsBothWays) {
  DrivingWorld world;
  PlayerCarController* player = world.MakePlayer(0, 0);
  Object* car = player->gameObject();
  const int last = world.track->GetInterfaceCount() - 1;
  world.Place(car, last - 1, last, 0.5f);
  world.Step();
  player->Start();
  ASSERT_EQ(player->GetCurrentTarget(), last);
  world.Place(car, last, 0, 0.5f);
  world.Step();
  EXPECT_EQ(player->GetCurrentTarget(), 0);
  // Behind interface 0 comes the last index, not -1; the same pair must come out again below when
  // the car backs over interface 0.
  EXPECT_EQ(Seam::previousInterfaceNum(*player), last);
  world.Place(car, 0, 1, 0.5f);
  world.Step();
  ASSERT_EQ(player->GetCurrentTarget(), 1);
  world.Place(car, last, 0, 0.5f);  // back over interface 0
  world.Step();
  EXPECT_EQ(player->GetCurrentTarget(), 0);
  EXPECT_EQ(Seam::previousInterfaceNum(*player), last);
}

// Moves the car section by section from interface `from` to `to`, forward or back, a step each.
void March(DrivingWorld& world, Object* car, int from, int to, bool forward = true, int lane = 0) {
  // The loop ends only on meeting `to` exactly, so `to` must be an index on the ring; with `from`
  // equal to `to` the car isn't moved. Next and Prev carry the march over the start line, as in a
  // march from n - 1 to 3.
  for (int i = from; i != to;) {
    i = forward ? world.Next(i) : world.Prev(i);
    // Going forward the car ends in the section before `to`, which makes `to` its target. Going
    // back it ends in the section after `to`, so the target is the interface following it.
    if (forward) world.Place(car, world.Prev(i), i, 0.5f, lane);
    else world.Place(car, i, world.Next(i), 0.5f, lane);
    // A step in each section lets the driver see every crossing singly instead of one long jump.
    world.Step();
  }
}

TEST(PlayerLaps, ALapCountsOnceAfterReversingOverTheCheckpoint) {
  DrivingWorld world;
  world.garage.challenge.endChallengeInterface = -1;  // never finishes
  PlayerCarController* player = world.MakePlayer(0, 0);
  Object* car = player->gameObject();
  const int n = world.track->GetInterfaceCount();
  const int checkpoint = n / 2;
  world.Place(car, 0, 1, 0.5f);
  world.Step();
  player->Start();
  ASSERT_EQ(player->checkpointInterface, checkpoint);
  world.Drive();
  March(world, car, 0, checkpoint + 2);
  EXPECT_TRUE(player->passedCheckpointThisLap);
  March(world, car, checkpoint + 2, checkpoint - 3, false);  // back over the checkpoint
  // The backward march ends between checkpoint - 3 and checkpoint - 2, hence this target. The
  // checkpoint flag survives the reversal.
  EXPECT_EQ(player->GetCurrentTarget(), checkpoint - 2);
  EXPECT_TRUE(player->passedCheckpointThisLap);
  March(world, car, checkpoint - 3, n - 1);
  EXPECT_EQ(player->lapCount, 0);
  March(world, car, n - 1, 3);
  // The lap counts at the start line, not at the second pass over the checkpoint, and counting it
  // clears the flag.
  EXPECT_EQ(player->lapCount, 1);
  EXPECT_FALSE(player->passedCheckpointThisLap);
  // Backing over the start and crossing it again counts nothing more.
  March(world, car, 3, n - 2, false);
  // The march back stopped at n - 2, well short of the checkpoint, so the flag is still clear and
  // this crossing of the start can't count a lap.
  March(world, car, n - 2, 3);
  EXPECT_EQ(player->lapCount, 1);
}

TEST(PlayerWrongWay, RoundANinetyDegreeBendNothingButTurnedPastFiftyFiveDegreesItIsWrongWay) {
  DrivingWorld world;
  LogCapture log;
  PlayerCarController* player = world.MakePlayer(0, 0);
  Object* car = player->gameObject();
  world.Place(car, 58, 59, 0.5f);
  world.Step();
  player->Start();
  world.Drive();
  // Interfaces 60 to 80 turn the road through 90 degrees.
  const float turned = Vector3::Angle(world.track->GetInterface(60)->look(), world.track->GetInterface(80)->look());
  // Makes sure the bend is really there; on a straight road the zero count below would prove
  // nothing.
  ASSERT_GT(turned, 80.0f);
  for (int i = 59; i < 82; ++i) {
    // Three placements per section, each lined up with the road, sample the direction check
    // between interfaces as well as near them.
    for (float t : {0.25f, 0.5f, 0.75f}) {
      world.Place(car, i, i + 1, t);
      world.Step();
    }
  }
  EXPECT_EQ(log.Count("WRONG WAY !"), 0);
  struct Case {
    float turn;
    bool wrongWay;
  };
  // The limit is bracketed by 50 and 60 degrees on both sides, so a check that ignored the sign of
  // the turn or handled only one side would show up here.
  for (const Case c : {Case{50, false}, Case{-50, false}, Case{60, true}, Case{-60, true}, Case{180, true}}) {
    log.Clear();
    // A wrong-way case leaves the driver in Recovery, so mode and log are reset before each case,
    // and Start locates the car afresh after it is placed.
    player->NavMode = RaceDriverNavigationMode::LineFollowing;
    world.Place(car, 90, 91, 0.5f, 0, c.turn);
    player->Start();
    world.Step();
    EXPECT_EQ(log.Count("WRONG WAY !") > 0, c.wrongWay) << c.turn;
    if (c.wrongWay) {
      EXPECT_EQ(player->NavMode, RaceDriverNavigationMode::Recovery);
      const std::vector<LogLine> lines = log.Lines();
      const LogLine warning{LogLevel::Warning, "WRONG WAY !", car->name()};
      EXPECT_NE(std::find(lines.begin(), lines.end(), warning), lines.end()) << "a warning naming the car";
    }
  }
}

TEST(PlayerStall, StandingWithNothingInFrontIsAStall) {
  DrivingWorld world;
  PlayerCarController* player = world.MakePlayer(20, 0);
  world.Step(25);
  world.Drive();
  VehiclePhysics* vehicle = player->carController;
  // Holding the brake keeps the car standing while the race is in DRIVE.
  vehicle->brakeInput = 1;
  world.Step(5);
  EXPECT_EQ(player->NavMode, RaceDriverNavigationMode::Recovery);
}

TEST(PlayerStall, CreepingBehindACarInTheFrontBoxIsNoStall) {
  // Creeping forward far below the lane speed: a stall on an empty road, a queue behind a car 12 m ahead.
  for (const bool carAhead : {true, false}) {
    DrivingWorld queue;
    PlayerCarController* queued = queue.MakePlayer(20, 0);
    if (carAhead) {
      Object* ahead = queue.MakeCar("Ahead", 21, 0);
      // Interface 21 is only where the car is created; it is then put exactly 12 m along the
      // player's own heading, whatever the spacing of the interfaces.
      ahead->transform()->SetPosition(queued->transform()->position() + queued->transform()->forward() * 12.0f);
    }
    queue.Step(25);
    // Mode and speed are set just before the single step that is judged, so the settling steps
    // can't decide the result. 0.5 m/s is 1.8 km/h.
    queued->NavMode = RaceDriverNavigationMode::LineFollowing;
    queued->rigidBody->SetVelocity(queued->transform()->forward() * 0.5f);
    queue.Drive();
    queue.Step();
    EXPECT_EQ(Seam::colliderEmpty(*queued), !carAhead);
    EXPECT_EQ(queued->NavMode, carAhead ? RaceDriverNavigationMode::LineFollowing : RaceDriverNavigationMode::Recovery)
        << (carAhead ? "with" : "without") << " a car ahead";
  }
}

TEST(PlayerStall, MovingOnAboveTheLimitLeavesRecovery) {
  DrivingWorld world;
  PlayerCarController* player = world.MakePlayer(2, 0);
  world.Step(25);
  world.Drive();
  VehiclePhysics* vehicle = player->carController;
  player->NavMode = RaceDriverNavigationMode::Recovery;
  // The limit is a third of the slower lane speed of the two interfaces around the car.
  const float limit = std::min(Seam::currentTarget(*player)->GetRaceLineNode(0)->speed(),
                               Seam::previousTarget(*player)->GetRaceLineNode(0)->speed()) / 3.0f;
  int steps = 0;
  // Runs until the car is 2 km/h past the limit, so the mode isn't read right at the threshold;
  // the cap of 1000 steps ends the loop if the car never gets there.
  while (vehicle->speed() <= limit + 2 && steps < 1000) {
    vehicle->throttleInput = 1;
    vehicle->brakeInput = 0;
    vehicle->steerInput = 0;
    world.Step();
    ++steps;
  }
  EXPECT_EQ(player->NavMode, RaceDriverNavigationMode::LineFollowing);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

using testing::DrivingWorld;

TEST(PlayerFeed, TheAutomaticThrottleClimbsEachFrameAndTheBrakeCutsIt) {
  DrivingWorld world;
  PlayerCarController* player = world.MakePlayer(2, 0);
  VehiclePhysics* car = player->carController;
  world.Step(25);
  world.Drive();
  PlayerControlInputs controls;
  const std::vector<VehiclePhysics*> cars{car};
  // The feed is called directly with no world step between, so the car stays at rest and the five
  // climbs of 0.05 add up to 0.25.
  for (int i = 0; i < 5; ++i) PlayerCarController::UpdateVehicleFeed(cars, controls);
  EXPECT_NEAR(car->throttleInput, 0.25f, 1e-5f);  // standing, far below the lane speed: ideal 1
  controls.brake = 0.5f;
  PlayerCarController::UpdateVehicleFeed(cars, controls);
  EXPECT_EQ(car->throttleInput, 0.0f);
  // The stored throttle in the controls is cleared too, not just the car's input.
  EXPECT_EQ(controls.throttle, 0.0f);
  EXPECT_EQ(car->brakeInput, 0.5f);  // no braking request, so no brake assist
  controls.brake = 0;
  controls.steer = -0.4f;
  PlayerCarController::UpdateVehicleFeed(cars, controls);
  // The climb starts over from 0 after braking, so one call gives 0.05 rather than a return to
  // 0.25.
  EXPECT_NEAR(car->throttleInput, 0.05f, 1e-5f);
  EXPECT_EQ(car->steerInput, -0.4f);  // no steering assist at strength 0

  // Without the automatic throttle the mobile controls' stored throttle is taken as it is.
  player->autoGas = false;
  controls.throttle = 0.7f;
  PlayerCarController::UpdateVehicleFeed(cars, controls);
  // A single call reaches 0.7, so the easing of 0.05 per call doesn't apply here.
  EXPECT_NEAR(car->throttleInput, 0.7f, 1e-6f);
}

TEST(PlayerFeed, CarsTheControlsMustLeaveAloneAreSkipped) {
  DrivingWorld world;
  PlayerCarController* player = world.MakePlayer(2, 0);
  VehiclePhysics* car = player->carController;
  world.Step(5);
  world.Drive();
  PlayerControlInputs controls;
  controls.brake = 0.8f;
  car->externallyControlled = true;  // an AI drives it
  car->brakeInput = 0.1f;
  // The list may hold null entries; the feed passes over them.
  PlayerCarController::UpdateVehicleFeed({car, nullptr}, controls);
  EXPECT_EQ(car->brakeInput, 0.1f);
  // Clearing the flag leaves the race phase as the only reason for the second skip.
  car->externallyControlled = false;
  world.sequence->current(RaceSequence::COUNTDOWN);  // before DRIVE nothing is fed
  PlayerCarController::UpdateVehicleFeed({car}, controls);
  EXPECT_EQ(car->brakeInput, 0.1f);
}

TEST(PlayerFeed, InTheResultsTheCarIsBrakedAndSteeredToTheRoadAhead) {
  DrivingWorld world;
  PlayerCarController* player = world.MakePlayer(2, 0);
  VehiclePhysics* car = player->carController;
  world.Step(25);
  world.Drive();
  car->throttleInput = 1;
  world.Seconds(2);
  // The car must be rolling, or the braking below would be checked on a car already at rest.
  ASSERT_GT(car->speed(), 1.0f);
  world.sequence->current(RaceSequence::RESULTS);
  PlayerControlInputs controls;
  // Full throttle from the controls must lose to the braking in the results.
  controls.throttle = 1;
  PlayerCarController::UpdateVehicleFeed({car}, controls);
  EXPECT_EQ(car->throttleInput, 0.0f);
  EXPECT_EQ(car->brakeInput, 1.0f);
  EXPECT_EQ(player->assistSteerStrength, 1.0f);
  EXPECT_FALSE(car->allowAutoReverse);
}

// Reversing at the start and the end is switched on the player's own car: the package setting is the
// player's choice and other cars read it too.
TEST(PlayerHold, HeldAtTheStartAndTheEndTheCarCannotReverseAndThePackageSettingStays) {
  // Runs with the shared setting both off and on, so a hold that wrote to it would be caught
  // whichever value it wrote.
  for (const bool packageSetting : {false, true}) {
    SCOPED_TRACE(packageSetting);
    DrivingWorld world;
    VehicleSettings::Instance().autoReverse = packageSetting;
    PlayerCarController* player = world.MakePlayer(2, 0);
    VehiclePhysics* car = player->carController;
    world.Step(25);
    world.sequence->current(RaceSequence::COUNTDOWN);
    world.sequence->countdownTimer = 3;
    world.Step();
    EXPECT_FALSE(car->allowAutoReverse) << "held in the countdown";
    world.sequence->current(RaceSequence::DRIVE);
    world.Step();
    EXPECT_TRUE(car->allowAutoReverse) << "driving";
    world.sequence->current(RaceSequence::RESULTS);
    world.Step();
    EXPECT_FALSE(car->allowAutoReverse) << "held in the results";
    EXPECT_EQ(VehicleSettings::Instance().autoReverse, packageSetting);
  }
  // The settings object is shared by the whole process, so it is put back to false for the tests
  // that follow.
  VehicleSettings::Instance().autoReverse = false;
}

}  // namespace
}  // namespace game
