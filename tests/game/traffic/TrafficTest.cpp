// Traffic on a straight two-way road: the pool made after the spawn, cars placed beyond the spawn
// distance on the carriageway of their direction, the pool running dry and cars returning to it, the
// road ending at a raised road block, brake zones, and the light driver keeping its lane and its
// distance behind a slower car.
#include "engine/core/PrefabRegistry.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "engine/vehicle/WaypointDriver.h"
#include "game/track/BrakeZone.h"
#include "game/track/RoadBlock.h"
#include "game/track/RoadBlocksManager.h"
#include "game/track/WaypointsContainer.h"
#include "game/traffic/TrafficCar.h"
#include "game/traffic/TrafficManager.h"
#include "tests/game/race/RaceTestWorld.h"
#include "tests/game/track/TrackRings.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using namespace game::testing;

constexpr float kStep = 0.02f;
constexpr const char* kTemplate = "Test_TrafficCar";
// Interfaces every 10 m along +z from 0 to 2000, 8 m wide: the oncoming lane at x = -2, the forward one
// at x = +2.
constexpr float kLast = 2000.0f;
constexpr float kForwardX = 2.0f;
constexpr float kOncomingX = -2.0f;

class Traffic : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::SetFixedDeltaTime(kStep);
    world.engine.loop().settings().frameTime = kStep;
    Random::Default().Seed(7);
    sequence = world.MakeSequence();
    Object* ground = Object::Create("Ground");
    BoxCollider* box = ground->AddComponent<BoxCollider>();
    box->SetSize({40, 1, kLast + 200});
    box->SetCenter({0, -0.5f, kLast / 2});
    PrefabRegistry::Register(kTemplate, [] {
      Object* car = Object::Create(kTemplate);
      car->SetLayer(Layers::Traffic);
      car->AddComponent<Rigidbody>()->SetIsKinematic(true);
      car->AddComponent<BoxCollider>()->SetSize({1.8f, 1.4f, 4.3f});
      car->AddComponent<TrafficCar>();
      return car;
    });
    Object* trackObject = Object::Create("Track");
    track = trackObject->AddComponent<RaceTrackManager>();
    StraightRing(*track, 0.0f, kLast, 10.0f, {Lane(0.25f, true), Lane(0.75f)});
    auto* chains = trackObject->AddComponent<WaypointsContainer>();
    chains->mode = WaypointAutoGenerationMode::DIRECT;
    chains->Awake();
    traffic = trackObject->AddComponent<TrafficManager>();
    traffic->carTemplate = {kTemplate};
    traffic->spawnDistance = 100.0f;
    traffic->despawnDistance = 200.0f;
    player = world.MakeCar("Player");
    player->transform()->SetPosition({kForwardX, 0.5f, 55.0f});
    player->canBeControlled = false;
    VehicleSceneManager::Instance().RegisterPlayerVehicle(player);
  }
  void TearDown() override { VehicleSceneManager::Instance().RegisterPlayerVehicle(nullptr); }

  // The spawn makes the pool; 0.2 s and 3 × 0.05 s later it is full.
  void FillPool() {
    sequence->current(RaceSequence::SPAWN);
    world.Frames(20);
  }
  int ActiveCars() const {
    int n = 0;
    for (const auto& car : traffic->carPool) n += car && car->activeSelf();
    return n;
  }
  Object* LastPlaced() const {
    Object* found = nullptr;
    for (const auto& car : traffic->carPool) {
      if (car && car->activeSelf()) found = car.get();
    }
    return found;
  }

  RaceTestWorld world;
  RaceSequenceManager* sequence = nullptr;
  RaceTrackManager* track = nullptr;
  TrafficManager* traffic = nullptr;
  VehiclePhysics* player = nullptr;
};

TEST_F(Traffic, ThePoolIsMadeSoonAfterTheSpawnAllSwitchedOff) {
  world.Frames(10);
  EXPECT_TRUE(traffic->carPool.empty()) << "no pool before the spawn";
  sequence->current(RaceSequence::SPAWN);
  world.Frames(10);  // 0.2 s
  EXPECT_EQ(traffic->carPool.size(), 0u);
  world.Frames(20);  // 0.6 s after the spawn
  ASSERT_EQ(traffic->carPool.size(), 3u);
  world.Frames(10);
  EXPECT_EQ(traffic->carPool.size(), 3u) << "never more than the pool's size";
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(traffic->carPool[i]->name(), "Traffic car " + std::to_string(i));
    EXPECT_FALSE(traffic->carPool[i]->activeSelf());
    EXPECT_EQ(traffic->carPool[i]->GetComponent<TrafficCar>()->disableDistance, 200.0f);
  }
}

TEST_F(Traffic, CarsArePlacedBeyondTheSpawnDistanceOnTheCarriagewayOfTheirDirection) {
  FillPool();
  struct Case {
    float ratioReverse;
    float laneX;
    float heading;  // sign of the car's forward z
    bool reverse;
  };
  // ratioReverse 0 leaves oncoming only to an exact 0 draw; 1 makes every car oncoming.
  for (const Case c : {Case{0.0f, kForwardX, 1.0f, false}, Case{1.0f, kOncomingX, -1.0f, true}}) {
    for (const auto& car : traffic->carPool) car->SetActive(false);
    traffic->ratioReverse = c.ratioReverse;
    traffic->SpawnNewTraffic();
    Object* car = LastPlaced();
    ASSERT_NE(car, nullptr) << c.ratioReverse;
    const Vector3 at = car->transform()->position();
    // The player is in section 6 (z 50-60): the first interface farther than 100 m is at z = 160;
    // the car stands 1 m back along its own heading.
    EXPECT_NEAR(at.x, c.laneX, 1e-3f);
    EXPECT_NEAR(at.z, 160.0f - c.heading, 1e-3f);
    EXPECT_NEAR(at.y, 0.0f, 1e-3f) << "on the ground below the lane";
    EXPECT_NEAR(car->transform()->forward().z, c.heading, 1e-4f);
    auto* driver = car->GetComponent<WaypointDriver>();
    ASSERT_NE(driver, nullptr) << "the light driver is added when the template has none";
    EXPECT_EQ(driver->reverse, c.reverse);
    // The waypoint ahead: interface 17 in the forward chain, interface 16's own in the oncoming one.
    const Vector3 target = driver->waypoints[static_cast<std::size_t>(driver->currentWaypoint)]->position();
    EXPECT_NEAR(target.z, c.reverse ? 160.0f : 170.0f, 1e-3f);
    EXPECT_NEAR(target.x, c.laneX, 1e-3f);

    // Driving on, it keeps its lane and its direction.
    world.Frames(100);
    const Vector3 later = car->transform()->position();
    EXPECT_NEAR(later.x, c.laneX, 0.05f);
    EXPECT_GT((later.z - at.z) * c.heading, 20.0f);
  }
}

TEST_F(Traffic, AnInterfaceWithoutALaneOfTheDirectionDrawnEndsTheAttemptWithoutACar) {
  FillPool();
  track->EditInterface(16)->GetRaceLineNode(0)->reverse(false);  // z = 160: both lanes forward now
  traffic->ratioReverse = 1.0f;
  traffic->SpawnNewTraffic();
  EXPECT_EQ(ActiveCars(), 0) << "later interfaces would fit, but the search ends at the first taken";
}

TEST_F(Traffic, WhenThePoolRunsDryTheSpawnIsSkippedAndACarFarBehindReturnsToThePool) {
  traffic->forwardSpeed = 0.001f;  // the cars stay where they were placed
  FillPool();
  LogCapture log;
  for (int i = 0; i < 4; ++i) {
    traffic->SpawnNewTraffic();
    ASSERT_TRUE(traffic->carPool.back());
  }
  EXPECT_EQ(ActiveCars(), 3) << "all three pooled cars on at once";
  EXPECT_EQ(log.Count("No car available in object pool"), 1);
  EXPECT_GE(log.Count("too close"), 2) << "each later car was kept 30 m clear of the earlier ones";

  // The cars stand at z = 159, 189 and 219. The player jumps to z = 305, 146, 116 and 86 m ahead of
  // them: within the switch-off distance of a car ahead, but the first two are beyond the half of it
  // that holds for a car behind, once a check every 3 s has seen it there. (Not to 300: the interface
  // at 400 would lie within a hair of the spawn distance, on one side or the other as the car settles.)
  player->transform()->SetPosition({kForwardX, 0.5f, 305.0f});
  world.Frames(10);
  EXPECT_EQ(ActiveCars(), 3) << "not before the first behind check";
  world.Frames(150);  // past 3 s
  EXPECT_EQ(ActiveCars(), 1);
  traffic->SpawnNewTraffic();
  EXPECT_EQ(ActiveCars(), 2) << "a pooled car is used again";
  EXPECT_GT(traffic->carPool[0]->transform()->position().z, 400.0f);
  EXPECT_TRUE(traffic->carPool[0]->activeSelf());
}

TEST_F(Traffic, WithTheSwitchOffDistanceInsideTheSpawnDistanceANewCarGoesStraightBack) {
  FillPool();
  for (const auto& car : traffic->carPool) car->GetComponent<TrafficCar>()->disableDistance = 90.0f;
  traffic->SpawnNewTraffic();
  EXPECT_EQ(ActiveCars(), 1);
  world.Frames(1);
  EXPECT_EQ(ActiveCars(), 0);
}

TEST_F(Traffic, SpawnsComeEveryFewSecondsOfTheDriveOnly) {
  traffic->forwardSpeed = 0.001f;  // the cars stay near the player
  FillPool();
  world.Frames(500);
  EXPECT_EQ(ActiveCars(), 0) << "nothing before the drive";
  sequence->current(RaceSequence::DRIVE);
  world.Frames(1);
  EXPECT_EQ(ActiveCars(), 1) << "the first attempt on the first step of the drive";
  world.Frames(5 * 50 - 10);
  EXPECT_EQ(ActiveCars(), 1) << "at least 5 s to the next";
  world.Frames(5 * 50 + 20);
  EXPECT_EQ(ActiveCars(), 2) << "at most 10 s to the next";
}

TEST_F(Traffic, TheSameSeedPlacesTheSameTraffic) {
  auto placements = [&](std::uint32_t seed) {
    Random::Default().Seed(seed);
    std::vector<float> xs;
    traffic->ratioReverse = 0.5f;
    for (int i = 0; i < 12; ++i) {
      for (const auto& car : traffic->carPool) car->SetActive(false);
      traffic->SpawnNewTraffic();
      xs.push_back(LastPlaced() ? LastPlaced()->transform()->position().x : 0.0f);
    }
    return xs;
  };
  FillPool();
  const auto first = placements(11);
  EXPECT_EQ(placements(11), first);
  EXPECT_NE(std::count(first.begin(), first.end(), kForwardX), 0);
  EXPECT_NE(std::count(first.begin(), first.end(), kOncomingX), 0);
}

TEST_F(Traffic, NoCarComesFromBeyondARaisedRoadBlockAndACarReachingOneLeavesTheRoad) {
  // Blocks across the road at interfaces 12 (z 120, inside the spawn distance) and 20 (z 200).
  Object* blocks = Object::Create("Blockers_Race");
  Object* colliders = Object::Create("BlockersColliderParent");
  for (int at : {12, 20}) {
    Object* block = Object::Create("RoadBlock " + std::to_string(at));
    block->transform()->SetParent(blocks->transform(), false);
    block->transform()->SetPosition(track->GetInterface(at)->position());
    block->AddComponent<RoadBlock>()->interfaceIndex = at;
    Object::Create("Collider")->transform()->SetParent(colliders->transform(), false);
  }
  RoadBlocksManager* manager = Object::Create("RoadBlocks")->AddComponent<RoadBlocksManager>();
  manager->blocksToActivate = {0};
  FillPool();
  traffic->ratioReverse = 0.0f;
  traffic->SpawnNewTraffic();
  EXPECT_EQ(ActiveCars(), 0) << "the road beyond z 120 is closed: the spawn at z 160 is not made";

  manager->DeactivateAllBlocks();
  manager->ActivateRoadBlocks({1});
  traffic->SpawnNewTraffic();
  Object* car = LastPlaced();
  ASSERT_NE(car, nullptr) << "with the nearer block down the road is open to z 200";
  EXPECT_NEAR(car->transform()->position().z, 159.0f, 1e-3f);
  float farthest = 0.0f;
  for (int i = 0; i < 200 && car->activeSelf(); ++i) {
    farthest = car->transform()->position().z;
    world.Frames(1);
  }
  EXPECT_FALSE(car->activeSelf()) << "back in the pool at the block";
  EXPECT_GT(farthest, 200.0f - TrafficManager::kRoadBlockReach - 1.0f);
  EXPECT_LT(farthest, 200.0f - TrafficManager::kRoadBlockReach + 1.0f) << "turned off before it reached the block";
}

TEST_F(Traffic, ACarKeepsToABrakeZonesSpeedInsideItAndPicksUpAgainAfterIt) {
  // A 36 km/h zone over z 250-300 of the forward carriageway.
  Object* zoneObject = Object::Create("BrakeZone");
  zoneObject->SetLayer(Layers::IgnoreRaycast);
  zoneObject->transform()->SetPosition({0, 1.5f, 275});
  BoxCollider* box = zoneObject->AddComponent<BoxCollider>();
  box->SetSize({10, 6, 50});
  box->SetIsTrigger(true);
  zoneObject->AddComponent<BrakeZone>()->targetSpeed = 36.0f;
  FillPool();
  for (const auto& pooled : traffic->carPool) pooled->GetComponent<TrafficCar>()->disableDistance = 5000.0f;
  traffic->ratioReverse = 0.0f;
  traffic->SpawnNewTraffic();
  Object* car = LastPlaced();
  ASSERT_NE(car, nullptr);
  auto* driver = car->GetComponent<WaypointDriver>();
  struct Mark {
    float z;
    float low, high;  // the speed there, m/s
    const char* where;
  };
  const Mark marks[] = {{240.0f, 18.9f, 19.1f, "before the zone, at the cruising speed"},
                        {290.0f, 9.9f, 10.1f, "in the zone, at its speed"},
                        {360.0f, 18.9f, 19.1f, "after it, back at the cruising speed"}};
  for (const Mark& mark : marks) {
    for (int i = 0; i < 2000 && car->transform()->position().z < mark.z; ++i) world.Frames(1);
    ASSERT_GE(car->transform()->position().z, mark.z) << mark.where;
    EXPECT_GE(driver->speed(), mark.low) << mark.where;
    EXPECT_LE(driver->speed(), mark.high) << mark.where;
  }
}

class LightDriver : public Traffic {
 protected:
  WaypointDriver* Driver(float z, float speed) {
    Object* car = Object::Create("Car");
    car->transform()->SetPosition({kForwardX, 0.0f, z});
    auto* driver = car->AddComponent<WaypointDriver>();
    const auto* chains = track->gameObject()->GetComponent<WaypointsContainer>();
    driver->waypoints = chains->waypoints;
    driver->currentWaypoint = static_cast<int>(z / 10.0f) + 1;
    driver->cruiseSpeed = speed;
    return driver;
  }
};

TEST_F(LightDriver, BrakesBehindASlowerCarInItsLaneAndKeepsItsDistance) {
  player->transform()->SetPosition({kOncomingX, 0.5f, 0.0f});  // out of the lane
  WaypointDriver* slow = Driver(300.0f, 10.0f);
  WaypointDriver* fast = Driver(250.0f, 25.0f);
  float closest = 1e9f;
  for (int i = 0; i < 1500; ++i) {
    world.Frames(1);
    closest = std::min(closest, slow->transform()->position().z - fast->transform()->position().z);
  }
  EXPECT_GT(closest, fast->carLength + 0.5f * fast->followGap) << "never runs into it";
  EXPECT_NEAR(fast->speed(), 10.0f, 0.5f) << "follows at the slower car's speed";
  EXPECT_NEAR(fast->transform()->position().x, kForwardX, 0.05f);
  EXPECT_NEAR(slow->speed(), 10.0f, 1e-4f) << "nothing ahead of the first";
}

// A car remembers where the waypoints it drives between stand: after game code moves the whole chain,
// or one waypoint of it, the car rides on the chain where it is now from the next step.
TEST_F(LightDriver, RidesOnTheChainWhereGameCodeMovedIt) {
  player->transform()->SetPosition({kOncomingX, 0.5f, 0.0f});  // out of the lane
  WaypointDriver* driver = Driver(250.0f, 10.0f);
  Transform* car = driver->transform();
  world.Frames(10);
  EXPECT_NEAR(car->position().y, driver->rideHeight, 1e-4f);
  Transform* chain = driver->waypoints[0]->parent();
  ASSERT_NE(chain, nullptr);
  chain->SetPosition(chain->position() + Vector3(0, 3, 0));
  world.Frames(1);
  EXPECT_NEAR(car->position().y, 3.0f + driver->rideHeight, 1e-4f) << "the whole chain raised";
  Transform* ahead = driver->waypoints[static_cast<std::size_t>(driver->currentWaypoint)];
  ahead->SetPosition(ahead->position() + Vector3(0, 2, 0));
  const float before = car->position().y;
  world.Frames(1);
  EXPECT_GT(car->position().y, before + 0.01f) << "climbing towards the raised waypoint ahead";
}

TEST_F(LightDriver, ACarInTheOtherLaneDoesNotSlowItButOneStandingInItsLaneStopsIt) {
  struct Case {
    float playerX;
    float speedAfter;
  };
  for (const Case c : {Case{kOncomingX, 25.0f}, Case{kForwardX, 0.0f}}) {
    WaypointDriver* driver = Driver(250.0f, 25.0f);
    player->transform()->SetPosition({c.playerX, 0.5f, 300.0f});
    player->GetComponent<Rigidbody>()->SetVelocity(Vector3::zero);
    world.Frames(250);
    EXPECT_NEAR(driver->speed(), c.speedAfter, 1e-3f) << c.playerX;
    if (c.speedAfter == 0.0f) {
      EXPECT_LT(driver->transform()->position().z, 300.0f - driver->carLength);
    }
    Object::DestroyImmediate(driver->gameObject());
  }
}

}  // namespace
}  // namespace game
