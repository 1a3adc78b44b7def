// Overtaking on the committed coast road: on its three-lane climb an opponent stuck behind a slower car
// moves over to the free forward lane; where the road has one lane each way it keeps its own.
#include "DrivingWorld.h"
#include "Pacer.h"
#include "DriverTestSeam.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace game {
namespace {

using testing::DrivingWorld;
using testing::Pacer;

// The first interface with three lanes: the start of the climb.
int FirstThreeLaneInterface(const RaceTrackManager& track) {
  for (int i = 0; i < track.GetInterfaceCount(); ++i) {
    if (track.GetInterface(i)->raceLineNodeCount() == 3) return i;
  }
  return -1;
}

// From each forward lane the AI drives (it keeps to lanes 0 and 1), stuck behind a slower car on the same
// lane, the opponent moves over to another forward lane.
TEST(CoastOvertake, BehindASlowerCarOnTheThreeLaneClimbTheOpponentTakesAnotherForwardLane) {
  int tried = 0;
  for (int own = 0; own <= 1; ++own) {
    DrivingWorld world("CoastRoad_ManagerA");
    const int climb = FirstThreeLaneInterface(*world.track);
    ASSERT_GE(climb, 0);
    if (world.track->GetInterface(climb)->GetRaceLineNode(own)->reverse()) continue;
    ++tried;
    AICarController* ai = world.MakeOpponent(climb + 2, own);
    Pacer slower(world, climb + 6, own, 30);  // 40 m ahead on the same lane
    // The climb runs straight: the slower car keeps to its lane along the road's heading.
    Vector3 along = world.track->GetInterface(climb)->look();
    along.y = 0;
    const Vector3 step = along.normalized() * (slower.kmh / 3.6f * DrivingWorld::kStep);
    world.Step(5);
    world.Drive();
    slower.Hold();
    Seam::laneChangeDecisionCounter(*ai) = 40;  // past the start's wait, so the first decision comes soon
    Seam::laneChangeInterpolator(*ai) = 2;
    auto* body = slower.car->GetComponent<Rigidbody>();
    for (int i = 0; i < static_cast<int>(3.0f / DrivingWorld::kStep); ++i) {
      body->MovePosition(body->position() + step);
      world.Step();
    }
    const int lane = ai->CurrRLN;
    EXPECT_NE(lane, own) << "stuck on lane " << own;
    ASSERT_GE(lane, 0);
    const RaceTrackManager_TrackInterface* target = world.track->GetInterface(ai->GetCurrentTarget());
    ASSERT_LT(lane, target->raceLineNodeCount());
    EXPECT_FALSE(target->GetRaceLineNode(lane)->reverse()) << "onto the oncoming lane from lane " << own;
    // The car itself has moved over: the forward lane closest to it is the new one.
    const Vector3 at = ai->transform()->position();
    const int section = world.track->GetInterface(at);
    ASSERT_GE(section, 0) << "off the road from lane " << own;
    EXPECT_EQ(world.track->GetClosestRaceLine(section, at, false), lane) << "from lane " << own;
  }
  EXPECT_EQ(tried, 2) << "lanes 0 and 1 of the climb are not both forward lanes";
}

// On the opening straight (one lane each way) nothing is free: the fallback choice would fold onto the
// oncoming lane, so the opponent stays behind and decides again later.
TEST(CoastOvertake, WithOneLaneEachWayTheOpponentStaysOffTheOncomingLane) {
  DrivingWorld world("CoastRoad_ManagerA");
  ASSERT_EQ(world.track->GetInterface(10)->raceLineNodeCount(), 2);
  ASSERT_TRUE(world.track->GetInterface(10)->GetRaceLineNode(1)->reverse());
  AICarController* ai = world.MakeOpponent(4, 0);
  Pacer slower(world, 8, 0, 30);
  world.Step(5);
  world.Drive();
  slower.Hold();
  Seam::laneChangeDecisionCounter(*ai) = 40;
  Seam::laneChangeInterpolator(*ai) = 2;
  auto* body = slower.car->GetComponent<Rigidbody>();
  bool decided = false;
  int highestLane = 0;
  for (int i = 0; i < static_cast<int>(3.0f / DrivingWorld::kStep); ++i) {
    body->MovePosition(body->position() + Vector3(0, 0, slower.kmh / 3.6f * DrivingWorld::kStep));
    world.Step();
    decided |= Seam::laneChangeDecisionCounter(*ai) < 10;
    highestLane = std::max(highestLane, ai->CurrRLN);
  }
  EXPECT_TRUE(decided);
  EXPECT_EQ(highestLane, 0);
  const Vector3 at = ai->transform()->position();
  const int section = world.track->GetInterface(at);
  ASSERT_GE(section, 0);
  EXPECT_EQ(world.track->GetClosestRaceLine(section, at, false), 0);
}

}  // namespace
}  // namespace game
