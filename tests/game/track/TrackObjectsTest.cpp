// The components on and around the track model object: waypoint chains, road blocks, brake zones, and
// the road the ring describes.
#include "SourceDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/PrefabRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "game/track/BrakeZone.h"
#include "game/track/RaceTrackManager.h"
#include "game/track/RoadBlocksManager.h"
#include "game/track/TrackModelObject.h"
#include "game/track/WaypointsContainer.h"

#include "TrackRings.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

namespace game {
namespace {

using testing::AddInterface;
using testing::Lane;

// Calculated positions and directions are rarely equal to the last bit, so they are compared
// within a tolerance, 0.1 mm for positions unless a caller gives another.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_TRUE(Vector3::ApproxEqual(actual, expected, tolerance)) << actual << " vs " << expected;
}

// A track object whose ring is filled by `fill` while the object is built, so the container's
// creation sees it, as it does when a template is instantiated.
WaypointsContainer* MakeContainer(const std::function<void(RaceTrackManager&)>& fill,
                                  WaypointAutoGenerationMode mode, int preferred = -1) {
  // The lambda holds references to this function's parameters, so this Ring prefab can be
  // instantiated only until MakeContainer returns; each call registers its own before it
  // instantiates.
  PrefabRegistry::Register("Ring", [&]() {
    Object* o = Object::Create("Track");
    fill(*o->AddComponent<RaceTrackManager>());
    WaypointsContainer* c = o->AddComponent<WaypointsContainer>();
    // Set after AddComponent and still obeyed by the chains, so they are made once the whole
    // object is built, not when the component is added.
    c->mode = mode;
    c->preferredNodeIndex = preferred;
    return o;
  });
  return Instantiate("Ring")->GetComponent<WaypointsContainer>();
}

// Interfaces every 10 m along a straight (the last ones bend back; waypoints don't care).
void TwoWayRing(RaceTrackManager& m) {
  // At the 8 m width these interfaces have, t 0.25 is (0.25 - 0.5) * 8 = -2 m from the middle and
  // t 0.75 is +2 m: the oncoming lane lies at x = -2 and the forward one at x = 2.
  for (int i = 0; i < 10; ++i) AddInterface(m, Vector3(0, 0, 10.0f * i), {Lane(0.25f, true), Lane(0.75f)});
}

TEST(WaypointsContainer, ChainsRunAlongTheLanesOfEachDirectionAndClose) {
  Engine engine;
  WaypointsContainer* c = MakeContainer(TwoWayRing, WaypointAutoGenerationMode::DIRECT);
  ASSERT_EQ(c->waypoints.size(), 10u);
  ASSERT_EQ(c->waypointsRev.size(), 10u);
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(c->waypoints[k]->gameObject()->name(), "Waypoint " + std::to_string(k));
    ExpectNear(c->waypoints[k]->position(), Vector3(2, 0, 10.0f * k));
    // The reverse chain is driven from the far end, so its entry k belongs to interface 9 - k:
    // entry 3 is Waypoint 6, at z = 60.
    EXPECT_EQ(c->waypointsRev[k]->gameObject()->name(), "Waypoint " + std::to_string(9 - k));
    ExpectNear(c->waypointsRev[k]->position(), Vector3(-2, 0, 10.0f * (9 - k)));
  }
  // A waypoint looks at the next one in its own chain, here from z = 30 to z = 40.
  ExpectNear(c->waypoints[3]->forward(), Vector3(0, 0, 1));
  ExpectNear(c->waypoints[9]->forward(), (Vector3(2, 0, 0) - Vector3(2, 0, 90)).normalized());  // faces waypoint 0
  ExpectNear(c->waypointsRev[3]->forward(), Vector3(0, 0, -1));
  EXPECT_EQ(c->waypoints[0]->parent()->gameObject()->name(), "Waypoints Parent");
  EXPECT_EQ(c->waypointsRev[0]->parent()->gameObject()->name(), "WaypointsRev Parent");
  EXPECT_EQ(c->waypoints[0]->parent()->parent(), c->transform());
}

TEST(WaypointsContainer, APreferredLaneIsUsedWhereItHasTheWantedDirection) {
  Engine engine;
  // The preferred index of 2 leads to node 1, so it counts from one. Interface 4 has that lane
  // oncoming, and the chain falls back to lane 0 there: (0.2 - 0.5) * 8 = -2.4 m.
  WaypointsContainer* c = MakeContainer(
      [](RaceTrackManager& m) {
        for (int i = 0; i < 6; ++i) {
          if (i == 4) {
            AddInterface(m, Vector3(0, 0, 10.0f * i), {Lane(0.2f), Lane(0.5f, true), Lane(0.8f)});  // lane 1 oncoming
          } else {
            AddInterface(m, Vector3(0, 0, 10.0f * i), {Lane(0.2f), Lane(0.5f), Lane(0.8f)});
          }
        }
      },
      WaypointAutoGenerationMode::DIRECT, 2);
  ASSERT_EQ(c->waypoints.size(), 6u);
  for (int k = 0; k < 4; ++k) ExpectNear(c->waypoints[k]->position(), Vector3(0, 0, 10.0f * k));  // node 1 (t 0.5)
  ExpectNear(c->waypoints[4]->position(), Vector3(-2.4f, 0, 40));                                 // first forward node
}

TEST(WaypointsContainer, InterfacesWithoutALaneOfTheDirectionLeaveGapsInTheChain) {
  Engine engine;
  // Interfaces 2 and 5 have no oncoming lane, so the reverse chain holds 8 - 2 = 6 waypoints while
  // the forward chain keeps 8. Names go on carrying the interface index, so after the first gap a
  // waypoint's place in the chain no longer tells its interface: entry 2 is Waypoint 4, not 5.
  WaypointsContainer* c = MakeContainer(
      [](RaceTrackManager& m) {
        for (int i = 0; i < 8; ++i) {
          if (i == 2 || i == 5) {
            AddInterface(m, Vector3(0, 0, 10.0f * i), {Lane(0.75f)});  // forward only
          } else {
            AddInterface(m, Vector3(0, 0, 10.0f * i), {Lane(0.25f, true), Lane(0.75f)});
          }
        }
      },
      WaypointAutoGenerationMode::DIRECT);
  EXPECT_EQ(c->waypoints.size(), 8u);
  ASSERT_EQ(c->waypointsRev.size(), 6u);
  std::vector<std::string> names;
  for (Transform* t : c->waypointsRev) names.push_back(t->gameObject()->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Waypoint 7", "Waypoint 6", "Waypoint 4", "Waypoint 3", "Waypoint 1",
                                             "Waypoint 0"}));
  ExpectNear(c->waypointsRev[1]->forward(), Vector3(0, 0, -1));  // 6 faces 4 across the gap
  // The chain keeps to the lane it found: the oncoming lane is lane 0 again after the gap.
  ExpectNear(c->waypointsRev[2]->position(), Vector3(-2, 0, 40));
}

TEST(WaypointsContainer, WithoutAModeOrWithChainsInPlaceNothingIsMade) {
  Engine engine;
  WaypointsContainer* none = MakeContainer(TwoWayRing, WaypointAutoGenerationMode::NONE);
  EXPECT_TRUE(none->waypoints.empty());
  EXPECT_TRUE(none->waypointsRev.empty());
  EXPECT_EQ(none->transform()->childCount(), 0);

  // The ring has ten interfaces with lanes both ways, so a chain of one entry can only be the one
  // put in place here.
  Object* authored = Object::Create("Authored");
  PrefabRegistry::Register("Filled", [&]() {
    Object* o = Object::Create("Track");
    TwoWayRing(*o->AddComponent<RaceTrackManager>());
    WaypointsContainer* c = o->AddComponent<WaypointsContainer>();
    c->mode = WaypointAutoGenerationMode::DIRECT;
    c->waypoints = {authored->transform()};
    c->waypointsRev = {authored->transform()};
    return o;
  });
  WaypointsContainer* filled = Instantiate("Filled")->GetComponent<WaypointsContainer>();
  EXPECT_EQ(filled->waypoints.size(), 1u);
  EXPECT_EQ(filled->transform()->childCount(), 0);
}

// ---- Road blocks ----

Object* Blocks(const std::string& name, int count) {
  // Children are attached in order, so child i is the block the manager calls i.
  Object* parent = Object::Create(name);
  for (int i = 0; i < count; ++i) Object::Create(name + " " + std::to_string(i))->transform()->SetParent(parent->transform());
  return parent;
}

TEST(RoadBlocksManager, SwitchesOnOnlyTheAuthoredBlocksAtStart) {
  Engine engine;
  Time::SetFixedDeltaTime(1000.0f);
  // The prefab sets nothing but blocksToActivate, so the manager has to find both parents in the
  // scene, and they must exist before it is instantiated.
  Object* blocks = Blocks("Blockers_Race", 4);
  Object* colliders = Blocks("BlockersColliderParent", 4);
  PrefabRegistry::Register("Blocks", [] {
    Object* o = Object::Create("Road blocks");
    o->AddComponent<RoadBlocksManager>()->blocksToActivate = {2};
    return o;
  });
  Instantiate("Blocks");
  RoadBlocksManager* manager = RoadBlocksManager::instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->roadBlocks.size(), 4u);
  // The switching is looked at after a frame, while the list of road blocks is there as soon as
  // the object is.
  engine.loop().RunFrames(1);
  for (int i = 0; i < 4; ++i) {
    // A block and its collider share an index under their two parents and are switched together.
    EXPECT_EQ(blocks->transform()->GetChild(i)->gameObject()->activeSelf(), i == 2) << i;
    EXPECT_EQ(colliders->transform()->GetChild(i)->gameObject()->activeSelf(), i == 2) << i;
  }
  LogCapture log;
  // Four blocks have indices 0 to 3; 7 must be reported rather than looked up.
  manager->ActivateRoadBlocks({7});
  EXPECT_TRUE(log.Contains("RoadBlocksManager: there is no road block 7"));
}

TEST(RoadBlocksManager, ASecondManagerDestroysItsOwnObject) {
  Engine engine;
  Blocks("Blockers_Race", 1);
  Blocks("BlockersColliderParent", 1);
  Object* first = Object::Create("First");
  // The first one added becomes the instance; the second finds the place taken and removes the
  // whole object it sits on, not just itself.
  RoadBlocksManager* a = first->AddComponent<RoadBlocksManager>();
  Object* second = Object::Create("Second");
  second->AddComponent<RoadBlocksManager>();
  // The destruction is given a frame to take effect before Second is looked for.
  engine.loop().RunFrames(1);
  EXPECT_EQ(RoadBlocksManager::instance(), a);
  EXPECT_EQ(Object::Find("Second"), nullptr);
  Object::DestroyImmediate(first);
  // Destroying the holder frees the place, so no pointer to a dead manager is handed out
  // afterwards.
  EXPECT_EQ(RoadBlocksManager::instance(), nullptr);
}

// ---- Track model objects ----

const std::filesystem::path kTracks = std::filesystem::path(CORSAVIA_SOURCE_DIR) / "assets" / "tracks";

// Each test gets an engine of its own, and as a member it is constructed before SetUp registers
// the committed models as prefabs.
class TrackModelObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    EXPECT_GE(RegisterTrackModelPrefabs(kTracks), 7);
  }
  Engine engine;
};

TEST_F(TrackModelObjects, SpawnRaysLandOnTheRoadTheModelDescribes) {
  Object* object = Instantiate("Circuit_ManagerA");
  ASSERT_NE(object, nullptr);
  RaceTrackManager* track = RaceTrackManager::instance();
  ASSERT_EQ(track, object->GetComponent<RaceTrackManager>());
  ASSERT_EQ(track->GetInterfaceCount(), 240);
  MeshCollider* road = object->transform()->Find("Road")->gameObject()->GetComponent<MeshCollider>();
  for (int i = 0; i < track->GetInterfaceCount(); ++i) {
    const RaceTrackManager_TrackInterface& it = *track->GetInterface(i);
    std::vector<Vector3> spots = {it.position()};
    for (int k = 0; k < it.raceLineNodeCount(); ++k) spots.push_back(it.GetRaceLineNode(k)->position());
    for (const Vector3& spot : spots) {
      RaycastHit hit;
      // The ray starts 0.6 m above the spot and is given no layer mask, so a wall or other solid
      // lying over the road would be hit first and fail the next check.
      ASSERT_TRUE(Physics::Raycast(spot + Vector3(0, 0.6f, 0), Vector3::down, hit)) << i;
      EXPECT_EQ(hit.collider, road) << i;
      ExpectNear(hit.point, spot, 2e-3f);
    }
  }
  // The traffic's rays see the default layer only, and find the same road.
  RaycastHit trafficHit;
  const Vector3 spot = track->GetInterface(17)->GetRaceLineNode(1)->position();
  ASSERT_TRUE(Physics::Raycast(spot + Vector3::up, Vector3::down, trafficHit, 10.0f, LayerMask(1u << Layers::Default)));
  EXPECT_EQ(trafficHit.collider, road);
  // Beside the road there is nothing to land on, and the walls stop a car running off it.
  const RaceTrackManager_TrackInterface& it = *track->GetInterface(100);
  RaycastHit hit;
  // Starts two metres outside the right wall node, so the ray passes clear of the wall itself.
  EXPECT_FALSE(Physics::Raycast(it.rightWallNode() + it.right() * 2.0f + Vector3::up, Vector3::down, hit));
  ASSERT_TRUE(Physics::Raycast(it.position() + Vector3::up * 0.5f, it.right(), hit));
  ASSERT_NE(hit.transform->parent(), nullptr);
  EXPECT_EQ(hit.transform->parent()->gameObject()->name(), "Walls");
  // The ray leaves from the middle of the road, so the wall stands half the road's width away.
  EXPECT_NEAR(hit.distance, it.width() * 0.5f, 0.05f);
}

TEST_F(TrackModelObjects, BrakeZonesAreTriggerBoxesWithTheirTargetSpeed) {
  Object* object = Instantiate("Circuit_TestDrive");
  ASSERT_NE(object, nullptr);
  std::vector<BrakeZone*> zones = object->GetComponentsInChildren<BrakeZone>();
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_EQ(zones[0]->targetSpeed, 80.0f);
  BoxCollider* box = zones[0]->GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  // A trigger lets cars drive through while still noticing them; a solid box would block the road.
  EXPECT_TRUE(box->isTrigger());
  EXPECT_NEAR(box->size().z, 140.0f, 0.5f);
}

TEST_F(TrackModelObjects, TheCoastRoadMakesBothWaypointChainsOverEveryInterface) {
  Object* object = Instantiate("CoastRoad_ManagerA");
  ASSERT_NE(object, nullptr);
  WaypointsContainer* c = object->GetComponent<WaypointsContainer>();
  int n = object->GetComponent<RaceTrackManager>()->GetInterfaceCount();
  // The reverse chain is as long as the ring because no interface lacks an oncoming lane; with a
  // gap the index rule below would not hold.
  EXPECT_EQ(static_cast<int>(c->waypoints.size()), n);
  EXPECT_EQ(static_cast<int>(c->waypointsRev.size()), n);
  // Reverse waypoint j belongs to interface N - 1 - j, as the traffic expects.
  EXPECT_EQ(c->waypointsRev[5]->gameObject()->name(), "Waypoint " + std::to_string(n - 1 - 5));
}

TEST_F(TrackModelObjects, AnUnreadableModelMakesNoObject) {
  const testing_support::TemporaryFolder temporary;
  const std::filesystem::path& dir = temporary.Path();
  { std::ofstream(dir / "Broken.json") << "{ not json"; }
  // Registration counts the file although its content cannot be parsed; the failure comes when the
  // object is asked for.
  EXPECT_EQ(RegisterTrackModelPrefabs(dir), 1);
  LogCapture log;
  EXPECT_EQ(Instantiate("Broken"), nullptr);
  EXPECT_GE(log.Lines().size(), 2u);
}

}  // namespace
}  // namespace game
