// A car whose driver is done with it rests once it stands: out of the simulation, exactly where it
// stopped, until a push, the throttle or letting go of the brakes brings it back.
#include "ProvingGround.h"

#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <functional>

namespace engine {
namespace {

using testing::ProvingGround;

// Brakes on, pedal off, straight wheels: how a finished race holds its cars.
void Hold(VehiclePhysics& car) {
  car.allowAutoReverse = false;
  car.throttleInput = 0.0f;
  car.brakeInput = 1.0f;
  car.steerInput = 0.0f;
}

TEST(Resting, OnlyACarAllowedToRestFallsAsleepAndThenStaysExactlyPut) {
  for (const bool mayRest : {false, true}) {
    ProvingGround ground(0.0f);
    VehiclePhysics& car = *ground.car;
    Hold(car);
    car.mayRest = mayRest;
    ground.Step(60);
    EXPECT_EQ(car.rigidbody()->IsSleeping(), mayRest) << "may rest: " << mayRest;
    if (!mayRest) continue;
    const Vector3 place = car.transform()->position();
    const Quaternion turn = car.transform()->rotation();
    ground.Step(300);
    EXPECT_EQ(car.transform()->position(), place);
    EXPECT_EQ(car.transform()->rotation(), turn);
    EXPECT_EQ(car.groundedWheels(), 4) << "its wheels still read as on the road";
    EXPECT_EQ(car.speed(), 0.0f);
  }
}

TEST(Resting, AMovingCarRestsOnlyOnceItHasStopped) {
  ProvingGround ground(0.0f);
  VehiclePhysics& car = *ground.car;
  ground.AccelerateTo(80.0f);
  Hold(car);
  car.mayRest = true;
  int steps = 0;
  while (!car.rigidbody()->IsSleeping() && steps < 50 * 20) {
    ASSERT_FALSE(car.rigidbody()->IsSleeping() && car.speed() > 0.1f);
    ground.Step(1);
    ++steps;
  }
  EXPECT_TRUE(car.rigidbody()->IsSleeping()) << "after " << steps << " steps at " << car.speed() << " km/h";
  EXPECT_GT(steps, 50) << "a car at 80 km/h needs more than a second to stop";
}

TEST(Resting, APushThrottleOrReleasedBrakeWakesTheCar) {
  struct Case {
    const char* what;
    std::function<void(VehiclePhysics&)> wake;
    bool moves;       // the car is expected to move away, not just wake
    bool staysAwake;  // a pushed car on its brakes stops and rests again
  };
  const Case cases[] = {
      {"a push", [](VehiclePhysics& car) { car.rigidbody()->AddForce({3, 0, 0}, ForceMode::VelocityChange); }, true, false},
      {"the throttle", [](VehiclePhysics& car) { car.brakeInput = 0.0f, car.throttleInput = 1.0f; }, true, true},
      {"the brakes let go", [](VehiclePhysics& car) { car.brakeInput = 0.0f; }, false, true},
      {"no longer allowed to rest", [](VehiclePhysics& car) { car.mayRest = false; }, false, true},
  };
  for (const Case& c : cases) {
    ProvingGround ground(0.0f);
    VehiclePhysics& car = *ground.car;
    Hold(car);
    car.mayRest = true;
    ground.Step(60);
    ASSERT_TRUE(car.rigidbody()->IsSleeping()) << c.what;
    const Vector3 place = car.transform()->position();
    c.wake(car);
    ground.Step(50);
    if (c.staysAwake) {
      EXPECT_FALSE(car.rigidbody()->IsSleeping()) << c.what;
    }
    const float moved = Vector3::Distance(car.transform()->position(), place);
    if (c.moves) {
      EXPECT_GT(moved, 0.2f) << c.what;
    } else {
      EXPECT_LT(moved, 0.05f) << c.what << ": a car on a flat road stays where it stood";
    }
  }
}

}  // namespace
}  // namespace engine
