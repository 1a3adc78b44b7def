// Which road blocks a challenge raises: those off its route, behind the rearmost car at the start and
// beyond the finish with its run-off, in either direction and across the ring's wrap; none for laps.
// And the raising itself at the spawn, on a small scene of blocks.
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/race/RouteRoadBlocks.h"
#include "game/track/RoadBlock.h"
#include "game/track/RoadBlocksManager.h"
#include "tests/game/race/RaceTestWorld.h"
#include "tests/game/track/TrackRings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

using namespace game::testing;

constexpr int kRing = 1000;

struct RouteCase {
  const char* what;
  int player, ai, end;
  bool directWay;
  int laps;
  std::vector<int> blocks;  // their interfaces
  std::vector<int> raised;  // indices into blocks
};

class RouteBlocks : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RouteBlocks, AreThoseOffTheRoute) {
  const RouteCase& c = GetParam();
  ChallengeDefinition challenge;
  challenge.playerSpawnInterface = c.player;
  challenge.aiSpawnInterface = c.ai;
  challenge.endChallengeInterface = c.end;
  challenge.directWay = c.directWay;
  challenge.lapNumber = c.laps;
  EXPECT_EQ(RouteRoadBlocks::BlocksOffRoute(c.blocks, kRing, challenge), c.raised) << c.what;
}

// The run-off is 25 interfaces after the finish, and 3 stay open behind the rearmost car.
INSTANTIATE_TEST_SUITE_P(
    Challenges, RouteBlocks,
    ::testing::Values(
        RouteCase{"forward from 1 with the opponent at 0: behind the opponent and past the run-off", 1, 0, 300, true, 0,
                  {994, 270, 324, 326, 430}, {0, 3, 4}},
        RouteCase{"the rearmost car is the player's when the opponent starts ahead", 0, 5, 300, true, 0,
                  {996, 998, 999}, {0}},
        RouteCase{"no opponent", 0, -1, 237, true, 0, {996, 262, 263}, {0, 2}},
        RouteCase{"the other way round: from 500 down to 200", 500, 501, 200, false, 0,
                  {505, 504, 176, 174, 300}, {0, 3}},
        RouteCase{"across the wrap: from 900 on to 100", 900, -1, 100, true, 0, {50, 126, 896, 897, 500}, {1, 2, 4}},
        RouteCase{"laps drive the whole ring", 0, 0, 0, true, 2, {500, 994}, {}},
        RouteCase{"blocks off the ring or unplaced are never raised", 0, -1, 100, true, 0, {-1, 1000, 600}, {2}}));

TEST(RouteRoadBlocksAtTheSpawn, RaiseTheBlocksOffTheSelectedRouteAndLowerTheRest) {
  RaceTestWorld world;
  RaceSequenceManager* sequence = world.MakeSequence();
  Object* trackObject = Object::Create("Track");
  RaceTrackManager* track = trackObject->AddComponent<RaceTrackManager>();
  StraightRing(*track, 0.0f, 990.0f, 10.0f, {Lane(0.5f)});  // 100 interfaces
  world.garage.challenge.playerSpawnInterface = 10;
  world.garage.challenge.aiSpawnInterface = -1;
  world.garage.challenge.endChallengeInterface = 40;
  world.garage.challenge.lapNumber = 0;

  Object* blocks = Object::Create("Blockers_Race");
  Object* colliders = Object::Create("BlockersColliderParent");
  // Behind the start, on the route, beyond the run-off, and one the race does not place (authored on).
  const int at[] = {5, 30, 70, -1};
  for (int i : at) {
    Object* block = Object::Create("Block");
    block->transform()->SetParent(blocks->transform(), false);
    block->AddComponent<RoadBlock>()->interfaceIndex = i;
    Object::Create("Collider")->transform()->SetParent(colliders->transform(), false);
  }
  Object* managerObject = Object::Create("RoadBlocks");
  RoadBlocksManager* manager = managerObject->AddComponent<RoadBlocksManager>();
  manager->blocksToActivate = {1, 3};
  managerObject->AddComponent<RouteRoadBlocks>();
  world.Frames(1);
  EXPECT_FALSE(manager->roadBlocks[0]->activeSelf());
  EXPECT_TRUE(manager->roadBlocks[1]->activeSelf()) << "authored on, and nothing placed has moved yet";

  sequence->current(RaceSequence::SPAWN);
  const bool expected[] = {true, false, true, true};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(manager->roadBlocks[i]->activeSelf(), expected[i]) << "block " << i;
    EXPECT_EQ(manager->blockCollider[i]->activeSelf(), expected[i]) << "collider " << i;
  }
  EXPECT_TRUE(manager->IsRoadClosedAt(5));
  EXPECT_FALSE(manager->IsRoadClosedAt(30));
  EXPECT_TRUE(manager->IsRoadClosedAt(70));
  EXPECT_FALSE(manager->IsRoadClosedAt(6));
}

}  // namespace
}  // namespace game
