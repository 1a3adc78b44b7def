/*
 * Drives complete simulated cars and holds their behaviour to ranges: acceleration, braking,
 * cornering, reversing, standing still and hitting a wall. Most tests build a ProvingGround, whose
 * engine runs one 0.02 s step per frame, and set the car's inputs before each step through a
 * driver callback or hold them over a block of steps. The dyno tests call RunDyno and judge the
 * figures it returns. Speeds are in km/h and distances in metres, so time limits are step counts:
 * 50 steps make a second.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/Dyno.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "tests/engine/vehicle/ProvingGround.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {
using testing::ProvingGround;

// The fastest speed a race line asks of a car with this rating: 130 km/h at -20, 150 at 0 and 170
// at 20. With the 15 % margin used below, the top speeds needed are 149.5, 172.5 and 195.5 km/h.
float FastestLine(float performance) { return 50.0f + 100.0f * (1.0f + performance / 100.0f); }

class DynoByRating : public ::testing::TestWithParam<float> {};

TEST_P(DynoByRating, AcceleratesBrakesAndReachesTheFastestRaceLine) {
  const float rating = GetParam();
  const DynoFigures figures = RunDyno(VehicleTuning::FromPerformance(rating));
  // Stops here if the run failed, since its figures would then mean nothing.
  ASSERT_TRUE(figures.ok);
  EXPECT_GE(figures.zeroToHundredSeconds, 3.0f);
  EXPECT_LE(figures.zeroToHundredSeconds, 12.0f);
  // The player's automatic throttle aims 15 % above a line's speed; the car must get there.
  EXPECT_GE(figures.topSpeedKmh, FastestLine(rating) * 1.15f);
  EXPECT_GT(figures.hundredToZeroMetres, 30.0f);
  EXPECT_LT(figures.hundredToZeroMetres, 50.0f);
}

INSTANTIATE_TEST_SUITE_P(Ratings, DynoByRating, ::testing::Values(-20.0f, 0.0f, 20.0f));

TEST(Dyno, StrongerCarsAreQuickerAndFaster) {
  const DynoFigures weak = RunDyno(VehicleTuning::FromPerformance(-20));
  const DynoFigures strong = RunDyno(VehicleTuning::FromPerformance(20));
  EXPECT_LT(strong.zeroToHundredSeconds, weak.zeroToHundredSeconds - 1.0f);
  EXPECT_GE(strong.topSpeedKmh, 170.0f);
  EXPECT_GT(strong.topSpeedKmh, weak.topSpeedKmh + 20.0f);
  // Comparing the formatted line of a second run checks that the simulation is repeatable, which
  // tests with narrow ranges rely on.
  EXPECT_EQ(DynoLine(strong), DynoLine(RunDyno(VehicleTuning::FromPerformance(20)))) << "the same every run";
}

// Holds full throttle up to 150 km/h, or for 30 s at most, and counts the steps spent changing
// gear. The check inside the driver makes sure that an upshift does not pass through neutral or
// reverse.
TEST(Driving, GearsChangeUpWithAShortGearChange) {
  ProvingGround ground(0.0f);
  int highest = 0, changeSteps = 0;
  ground.Drive([&] {
    ground.car->throttleInput = 1.0f;
    ground.KeepStraight();
    // Gears count from 0, so the highest gear reached is also the number of upshifts made.
    highest = std::max(highest, ground.car->gear());
    if (ground.car->changingGear()) ++changeSteps;
    EXPECT_EQ(ground.car->gearDirection(), 1);
    return ground.car->speed() < 150.0f;
  }, 50 * 30);
  EXPECT_GE(highest, 3);
  // Each change lasts gearChangeTime (0.2 s = 10 steps).
  EXPECT_GE(changeSteps, highest * 9);
  // One step of slack either way per change: reaching gear 3 allows 27 to 33 steps. More would
  // mean that the box hunts between gears.
  EXPECT_LE(changeSteps, highest * 11);
  EXPECT_GT(ground.car->engineRPM(), ground.car->tuning.idleRpm);
  EXPECT_LE(ground.car->engineRPM(), ground.car->tuning.redlineRpm);
}

TEST(Driving, BrakesFrom150KmhInARealisticDistance) {
  ProvingGround ground(10.0f);
  ground.AccelerateTo(150.0f);
  // Taken after the run-up, so only the braking distance is measured. From 150 km/h (41.7 m/s), 70
  // to 110 m means an average deceleration of about 12.4 down to 7.9 m/s2.
  const float start = ground.car->transform()->position().z;
  const int steps = ground.Drive([&] {
    ground.car->throttleInput = 0.0f;
    ground.car->brakeInput = 1.0f;
    ground.KeepStraight();
    // Ends just above zero, because a car on its springs may not reach exactly 0. The 20 s limit
    // keeps a car that fails to stop from looping on, and the time check then fails.
    return ground.car->speed() > 0.1f;
  }, 50 * 20);
  const float distance = ground.car->transform()->position().z - start;
  EXPECT_GT(distance, 70.0f);
  EXPECT_LT(distance, 110.0f);
  EXPECT_LT(steps * 0.02f, 6.0f);
  EXPECT_LT(std::fabs(ground.car->transform()->position().x), 1.0f) << "stops in a straight line";
}

class CirclingByRating : public ::testing::TestWithParam<float> {};

// Adds up the change of heading step by step until a full circle is done, while tracking the worst
// slip angle and how near the car comes to its starting point.
TEST_P(CirclingByRating, FullSteeringAt60DrivesACircleWithoutSpinning) {
  ProvingGround ground(GetParam());
  ground.AccelerateTo(60.0f);
  const Vector3 start = ground.car->transform()->position();
  float turned = 0.0f;
  float previousYaw = std::atan2(ground.car->transform()->forward().x, ground.car->transform()->forward().z);
  float worstSlip = 0.0f;
  // Stays huge if the car does not turn far enough to be measured, so the final distance check
  // fails instead of passing unnoticed.
  float closest = 1e9f;
  ground.Drive([&] {
    ground.HoldSpeed(60.0f);
    ground.car->steerInput = 1.0f;
    const Transform* t = ground.car->transform();
    const float yaw = std::atan2(t->forward().x, t->forward().z);
    float delta = yaw - previousYaw;
    // The heading jumps between pi and -pi. Going from 3.13 to -3.13 gives a raw change of -6.26,
    // and adding a full turn restores the true 0.02; without this the sum would drop back by a
    // circle.
    if (delta > 3.14159f) delta -= 6.28319f;
    if (delta < -3.14159f) delta += 6.28319f;
    turned += delta;
    previousYaw = yaw;
    const Vector3 velocity = ground.car->rigidbody()->velocity();
    // Slip is the angle in degrees between where the car moves and where it points. Heights are
    // zeroed so that bouncing on the springs does not count as slip.
    worstSlip = std::max(worstSlip, Vector3::Angle(Vector3(velocity.x, 0, velocity.z), Vector3(t->forward().x, 0, t->forward().z)));
    EXPECT_GT(t->up().y, 0.95f) << "stays on its wheels";
    // Distance counts only after about 315 degrees; earlier the car is still near its start and
    // would meet the limit without closing the circle.
    if (turned > 5.5f) closest = std::min(closest, Vector3::Distance(t->position(), start));
    return turned < 6.2832f;
  }, 50 * 30);
  EXPECT_GE(turned, 6.28f) << "a full turn, to the right";
  EXPECT_LT(worstSlip, 12.0f) << "no spin: the car points where it goes";
  EXPECT_GT(ground.car->speed(), 50.0f);
  EXPECT_LT(closest, 6.0f) << "back where the circle began";
}

INSTANTIATE_TEST_SUITE_P(Ratings, CirclingByRating, ::testing::Values(-20.0f, 0.0f, 20.0f));

// Uses a longer road, since reaching 160 km/h takes up much of it. The driver does not end the run
// itself, so the limit of 150 steps gives 3 s of full left lock.
TEST(Driving, FullSteeringAtRaceSpeedHoldsTheRoad) {
  ProvingGround ground(20.0f, 3000.0f);
  ground.AccelerateTo(160.0f);
  const float startYaw = std::atan2(ground.car->transform()->forward().x, ground.car->transform()->forward().z);
  float worstSlip = 0.0f;
  ground.Drive([&] {
    ground.HoldSpeed(160.0f);
    ground.car->steerInput = -1.0f;
    const Transform* t = ground.car->transform();
    const Vector3 v = ground.car->rigidbody()->velocity();
    worstSlip = std::max(worstSlip, Vector3::Angle(Vector3(v.x, 0, v.z), Vector3(t->forward().x, 0, t->forward().z)));
    EXPECT_GT(t->up().y, 0.95f);
    return true;
  }, 150);
  const float yaw = std::atan2(ground.car->transform()->forward().x, ground.car->transform()->forward().z);
  // Compares raw headings without unwrapping, which holds as long as the bend stays well short of
  // half a turn.
  EXPECT_LT(yaw - startYaw, -0.3f) << "turned left through a bend";
  EXPECT_LT(worstSlip, 8.0f);
  EXPECT_GT(ground.car->speed(), 140.0f);
}

TEST(Driving, AutoReverseEngagesDrivesBackAndGivesWayToThrottle) {
  ProvingGround ground(0.0f);
  // Must follow the construction of the ground, because settings start from their defaults with
  // each new engine.
  VehicleSettings::Instance().autoReverse = true;
  const float startZ = ground.car->transform()->position().z;
  ground.car->throttleInput = 0.0f;
  ground.car->brakeInput = 1.0f;
  ground.Step(100);
  EXPECT_EQ(ground.car->gearDirection(), -1);
  EXPECT_LT(ground.car->speed(), -5.0f) << "the brake pedal drives backwards";
  EXPECT_LT(ground.car->transform()->position().z, startZ - 2.0f);

  ground.car->brakeInput = 0.0f;
  ground.car->throttleInput = 1.0f;
  // The throttle first has to brake the backward roll, then forward gear engages and the car pulls
  // away, so this phase gets 3 s instead of 2.
  ground.Step(150);
  EXPECT_EQ(ground.car->gearDirection(), 1);
  EXPECT_GT(ground.car->speed(), 20.0f);
}

TEST(Driving, AutoReverseLeavesACarThatDisallowsItOnItsBrakes) {
  // An AI car that has finished is held on full brake while the player races on with auto-reverse on.
  ProvingGround ground(0.0f);
  VehicleSettings::Instance().autoReverse = true;
  ground.car->externallyControlled = true;
  // The flag on the car overrides the global setting, so the held brake keeps the car still and
  // does not select reverse.
  ground.car->allowAutoReverse = false;
  const Vector3 start = ground.car->transform()->position();
  ground.car->brakeInput = 1.0f;
  ground.Step(100);
  EXPECT_EQ(ground.car->gearDirection(), 1);
  EXPECT_LT(Vector3::Distance(ground.car->transform()->position(), start), 0.05f);
}

TEST(Driving, WithoutAutoReverseBrakingAtAStandstillHolds) {
  ProvingGround ground(0.0f);
  // Same held brake as in the reversing test; only the setting differs, and the car may creep no
  // more than 5 cm in 2 s.
  VehicleSettings::Instance().autoReverse = false;
  const Vector3 start = ground.car->transform()->position();
  ground.car->brakeInput = 1.0f;
  ground.Step(100);
  EXPECT_EQ(ground.car->gearDirection(), 1);
  EXPECT_LT(Vector3::Distance(ground.car->transform()->position(), start), 0.05f);
}

TEST(Driving, ACarThatCannotBeControlledStaysPut) {
  ProvingGround ground(20.0f);
  ground.car->canBeControlled = false;
  const Vector3 start = ground.car->transform()->position();
  ground.car->throttleInput = 1.0f;
  ground.car->steerInput = 1.0f;
  ground.Step(150);
  EXPECT_LT(Vector3::Distance(ground.car->transform()->position(), start), 0.05f);
  EXPECT_EQ(ground.car->gearDirection(), 0) << "held in neutral";
  // The pedals are still down from before, so the car leaves neutral and passes 10 km/h within a
  // second without new input.
  ground.car->canBeControlled = true;
  ground.Step(50);
  EXPECT_GT(ground.car->speed(), 10.0f) << "and drives off once controllable";
}

TEST(Driving, CarOnTheRoadIsFoundByADownwardRay) {
  ProvingGround ground(0.0f);
  RaycastHit hit;
  // This ray falls well to the side of the car, which stands at the origin, and so reaches the
  // road; the next one meets the car first.
  ASSERT_TRUE(Physics::Raycast({30, 50, 30}, Vector3::down, hit));
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
  EXPECT_EQ(hit.collider->gameObject()->name(), "Test Road");
  ASSERT_TRUE(Physics::Raycast({0, 50, 0}, Vector3::down, hit));
  EXPECT_EQ(hit.rigidbody, ground.car->rigidbody()) << "the car's body is hit from above";
  EXPECT_EQ(ground.car->groundedWheels(), 4);
  // Standing on its springs: the car's origin a few centimetres from the road.
  EXPECT_NEAR(ground.car->transform()->position().y, 0.0f, 0.08f);
}

TEST(Driving, WallImpactReportsTheImpactSpeedToThePlayerCollisionListeners) {
  ProvingGround ground(0.0f);
  TestRoad::BuildWall(45.0f);
  VehicleSceneManager& manager = VehicleSceneManager::Instance();
  manager.RegisterPlayerVehicle(ground.car);
  std::vector<Collision> hits;
  std::vector<float> speedsAtHit;
  // Speed in m/s just before the current step. The listener runs during the step, when the impact
  // may already have slowed the car, so it stores this value instead of reading the car.
  float lastSpeed = 0.0f;
  manager.onPlayerCollision.Add([&](VehiclePhysics* car, const Collision& collision) {
    EXPECT_EQ(car, ground.car);
    hits.push_back(collision);
    speedsAtHit.push_back(lastSpeed);
  });
  // The wall has to stay out of reach during the run-up: lastSpeed is still 0 then, and a hit
  // would fail the speed checks below.
  ground.AccelerateTo(50.0f);
  ground.Drive([&] {
    lastSpeed = ground.car->speed() / 3.6f;
    ground.car->throttleInput = 0.0f;
    ground.KeepStraight();
    return hits.empty();
  }, 50 * 20);
  ASSERT_FALSE(hits.empty());
  const Collision& hit = hits.front();
  EXPECT_EQ(hit.gameObject->name(), "Test Wall");
  ASSERT_GT(hit.contactCount(), 0);
  EXPECT_EQ(hit.GetContact(0).thisCollider, ground.car->gameObject()->GetComponent<BoxCollider>());
  // The part of the relative velocity along the contact normal is the impact speed. The absolute
  // value makes the check independent of which way the normal points.
  const float alongNormal = std::fabs(Vector3::Dot(hit.relativeVelocity, hit.GetContact(0).normal));
  EXPECT_NEAR(alongNormal, speedsAtHit.front(), 0.1f * speedsAtHit.front());
  EXPECT_GT(speedsAtHit.front(), 10.0f);
}

}  // namespace
}  // namespace engine
