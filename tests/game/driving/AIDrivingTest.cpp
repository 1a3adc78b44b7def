// The AI driver on the race line: its arithmetic as tables, and real cars on the committed tracks.
#include "DrivingWorld.h"
#include "DriverTestSeam.h"

#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "game/driving/LapRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace game {
namespace {

using testing::DrivingWorld;

// Checks the AI driver on two levels. Tables feed its static throttle and place functions and,
// through Seam, its target speed on a hand-made track interface. After that, whole cars drive in a
// DrivingWorld, where a test places a car, lets it settle, calls Drive() and steps the simulation
// while watching targets, lane offset and inputs. Until Drive() a car is held on its brakes, so
// anything about driving has to be checked after that call.
struct IdealCase {
  float speed, target, expected;
};

TEST(AIIdealThrottle, RisesBelowTheTargetHasATwentyKmhDeadBandAndBrakesAboveIt) {
  // Being 5 km/h short asks for a third of the throttle. Above the band braking fits 0.015 per
  // km/h of excess: 40 over gives -0.6, and 115 over is limited to -1. With a target of 0 the wide
  // band does not apply: 6 km/h already gives 6 * 0.015 = 0.09 of braking.
  const IdealCase cases[] = {
      {80, 85, 1.0f / 3.0f}, {0, 85, 1}, {85, 85, 0}, {100, 85, 0}, {104.9f, 85, 0},
      {125, 85, -0.6f},      {200, 85, -1}, {3, 0, 0}, {6, 0, -0.09f},
  };
  for (const IdealCase& c : cases) {
    EXPECT_NEAR(AICarController::CalculateIdealThrottle(c.speed, c.target), c.expected, 1e-4f)
        << c.speed << " km/h at " << c.target;
  }
}

TEST(AIIdealThrottle, TheEasedThrottleClimbsByAStepAndPassesAThirdAtTheSeventh) {
  float gas = 0;
  const float wanted = AICarController::CalculateIdealThrottle(80, 100 * 0.85f);
  int steps = 0;
  // Ends only once the throttle has passed the wanted third, so easing must be able to overshoot.
  // Steps of 0.05 reach 0.30 after six and 0.35 after seven.
  while (gas <= wanted) {
    gas = AICarController::EaseThrottle(gas, wanted);
    ++steps;
  }
  EXPECT_EQ(steps, 7);
  // Above the target it falls by 0.2 a step, then settles at the braking request.
  const float braking = AICarController::CalculateIdealThrottle(125, 85);
  gas = 0.35f;
  gas = AICarController::EaseThrottle(gas, braking);
  EXPECT_NEAR(gas, 0.15f, 1e-5f);
  for (int i = 0; i < 10; ++i) gas = AICarController::EaseThrottle(gas, braking);
  // Moving 0.2 at a time need not land exactly on -0.6, hence the tolerance of one whole step.
  EXPECT_NEAR(gas, braking, 0.2f);
  EXPECT_LT(gas, -0.4f);
  // Hard braking takes effect at once.
  EXPECT_FLOAT_EQ(AICarController::EaseThrottle(0.5f, -0.9f), -0.9f);
}

struct PlaceCase {
  int opponent, aiSpawn, player, playerSpawn;
  float playerAhead;
  const char* expected;
};

TEST(AIPlaceLine, ProgressCountsFromEachSpawnAndTiesGoToWhoIsAheadOnTheRoad) {
  // The result is the player's place. Progress wraps at 240 interfaces: from spawn 230 to
  // interface 2 is 12, which beats the 5 made from spawn 0. The distance on the road counts only
  // when progress is equal, so 40 against 39 is first even at -1.
  const PlaceCase cases[] = {
      {40, 0, 40, 0, 3.0f, "1st"},   {40, 0, 40, 0, -3.0f, "2nd"}, {39, 0, 40, 0, -1, "1st"},
      {41, 0, 40, 0, 1, "2nd"},      {2, 230, 5, 0, 0, "2nd"},      {5, 0, 2, 230, 0, "1st"},
      {10, 10, 20, 20, 0.5f, "1st"},
  };
  for (const PlaceCase& c : cases) {
    EXPECT_EQ(AICarController::PlaceLine(c.opponent, c.aiSpawn, c.player, c.playerSpawn, 240, c.playerAhead), c.expected)
        << c.opponent << " " << c.player;
  }
}

TEST(AITargetSpeed, BlendsFromTheRememberedSpeedInsideTheRadius) {
  Engine engine;
  Log::SetConsole(false);
  RaceTrackManager_TrackInterface target(Vector3(0, 0, 0), Quaternion::identity, 12, 0);
  target.SetRadius(5);
  target.AddRaceLineNode(nullptr);
  RaceTrackManager_RaceLineNode& node = *target.GetRaceLineNode(0);
  node.speed(120);
  node.position(Vector3(0, 0, 0));
  auto* ai = Object::Create("AI")->AddComponent<AICarController>();
  Seam::currentTarget(*ai) = &target;
  struct Case {
    float distance, expected;
  };
  // Inside the radius of 5 the speed is 80 + 40 * (1 - distance / 5): 2.5 gives 100 and 4.999
  // gives 80.008. At 6, outside it, the node's 120 applies in full.
  for (const Case c : {Case{2.5f, 100}, Case{6, 120}, Case{0, 120}, Case{4.999f, 80.008f}}) {
    Seam::prevTargetSpeed(*ai) = 80;
    Seam::currentPosition(*ai) = Vector3(0, 0, -c.distance);
    Seam::ComputeTargetSpeed(*ai, &node);
    EXPECT_NEAR(Seam::currentTargetSpeed(*ai), c.expected, 1e-2f) << c.distance;
  }
  // Without a node the last target speed has to stay as it is.
  Seam::currentTargetSpeed(*ai) = 55;
  Seam::ComputeTargetSpeed(*ai, nullptr);
  EXPECT_EQ(Seam::currentTargetSpeed(*ai), 55);
}

// Lateral distance from p to the lane through the two nodes bounding the car's section.
float OffLane(AICarController& ai, const Vector3& p) {
  const int lane = Seam::tempRLN(ai);
  const Vector3 a = Seam::previousTarget(ai)->GetMatchingRaceLineNode(lane)->position();
  const Vector3 b = Seam::currentTarget(ai)->GetMatchingRaceLineNode(lane)->position();
  Vector3 d = b - a;
  // Height is removed from both vectors so that slopes and the car's ride height do not count as
  // lateral offset.
  d.y = 0;
  Vector3 e = p - a;
  e.y = 0;
  const float len = d.magnitude();
  // Two nodes at the same spot give no direction, and dividing by their distance would fail; the
  // plain distance to the node is used instead.
  if (len < 1e-3f) return e.magnitude();
  // With a unit direction the cross product's height is the sideways part alone: direction (0, 0,
  // 1) and offset (2, 0, 7) give 2.
  return std::fabs(Vector3::Cross(d / len, e).y);
}

TEST(AIDriving, AnOpponentFollowsItsLaneRoundTheCircuit) {
  DrivingWorld world;
  AICarController* ai = world.MakeOpponent(0, 0);
  world.Step(25);  // settle on the springs, held braked before DRIVE
  EXPECT_EQ(ai->carController->brakeInput, 1.0f);
  world.Drive();
  int interfacesPassed = 0;
  int last = ai->GetCurrentTarget();
  float worstOffLane = 0;
  bool recovered = false;
  const int steps = static_cast<int>(60.0f / DrivingWorld::kStep);
  for (int i = 0; i < steps; ++i) {
    world.Step();
    if (ai->GetCurrentTarget() != last) {
      ++interfacesPassed;
      last = ai->GetCurrentTarget();
    }
    if (ai->NavMode == RaceDriverNavigationMode::Recovery) recovered = true;
    ASSERT_NE(world.track->GetInterface(ai->transform()->position()), -1) << "left the road at step " << i;
    // While a lane change is running the car is rightly between two lanes, so the offset is
    // measured only after the change's duration has passed.
    if (Seam::laneChangeInterpolator(*ai) > Seam::laneChangeDuration(*ai)) {
      worstOffLane = std::max(worstOffLane, OffLane(*ai, ai->transform()->position()));
    }
  }
  EXPECT_FALSE(recovered);
  EXPECT_GT(interfacesPassed, world.track->GetInterfaceCount() / 2) << "too slow";
  EXPECT_LT(worstOffLane, 3.0f);
  EXPECT_GT(ai->carController->speed(), 40.0f);
}

TEST(AIDriving, AnOpponentGivenLaneThreeDrivesOnLaneOneFromItsFirstStep) {
  DrivingWorld world;
  AICarController* ai = world.MakeOpponent(0, 1);
  ai->CurrRLN = 3;
  world.Drive();
  world.Step();
  EXPECT_EQ(ai->CurrRLN, 1);
}

TEST(AIDriving, AnOpponentStartedOffTheTrackLogsAndOnlyHoldsTheCar) {
  DrivingWorld world;
  LogCapture log;
  Object* car = world.MakeCar("Lost", 0, 0);
  // Moved before the controller is added, because the controller looks for its section, and logs
  // the warning, while it is being added.
  car->transform()->SetPosition(Vector3(5000, 1, 5000));
  auto* ai = car->AddComponent<AICarController>();
  const std::vector<LogLine> lines = log.Lines();
  const LogLine warning{LogLevel::Warning, "Starting Sector Error! Car not contained in valid section of track \n", "Lost"};
  EXPECT_NE(std::find(lines.begin(), lines.end(), warning), lines.end()) << "a warning about the car, in the design's words";
  world.Drive();
  world.Step(10);
  EXPECT_EQ(ai->GetCurrentTarget(), -1);
  EXPECT_EQ(ai->carController->brakeInput, 1.0f);
  EXPECT_EQ(ai->carController->throttleInput, 0.0f);
}

}  // namespace
}  // namespace game
