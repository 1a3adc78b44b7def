// Streaming a road in portions (the window of loaded portions as the player enters them, forward,
// backward and at the ends of the chain) and scenery by distance (loaded, hidden and shown again with a
// margin between the two distances).
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "game/devoptions/DebugOptions.h"
#include "game/streaming/NonLinearRaceLoading.h"
#include "game/streaming/RTLManager.h"
#include "game/streaming/RTPortion.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace game {
namespace {

using namespace engine;

// Portions "R_01" … "R_06" in an open chain: 01 has no portion behind it, 06 none ahead (their
// neighbours' IDs name no scene).
class Portions : public ::testing::Test {
 protected:
  // The scene builders run when a scene is loaded, after this loop has ended, so each lambda takes
  // i by value. The ends of the chain get the neighbour IDs "00" and "07", for which no scene is
  // registered.
  void SetUp() override {
    Log::SetConsole(false);
    Time::SetFixedDeltaTime(0.02f);
    for (int i = 1; i <= 6; ++i) {
      SceneManager::RegisterScene(Name(i), -1, [i](Scene&) {
        auto* p = Object::Create("Portion")->AddComponent<RTPortion>();
        p->ID = Id(i);
        p->stdPrevPortionID = Id(i - 1);
        p->stdNextPortionID = Id(i + 1);
      });
    }
    manager = Object::Create("RTLManager")->AddComponent<RTLManager>();
    // Track "R" and portion "03" together name the scene "R_03", as Name does. With loadOnStart
    // off before the first frame, the tests choose the starting portions through Load.
    manager->raceTrackID = "R";
    manager->loadOnStart = false;
  }
  static std::string Id(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }
  static std::string Name(int i) { return "R_" + Id(i); }

  void Load(std::initializer_list<int> portions) {
    for (int i : portions) SceneManager::LoadSceneAsync(Name(i), LoadSceneMode::Additive);
    engine.loop().RunFrames(30);
  }
  // Looks in the manager's own list, skipping null entries, and returns null when the portion is
  // not there.
  RTPortion* Loaded(int i) {
    for (const auto& p : manager->loadedPortions) {
      if (p && p->ID == Id(i)) return p.get();
    }
    return nullptr;
  }
  // The player's car enters portion i; the loads and unloads run their course.
  void Enter(int i) {
    RTPortion* p = Loaded(i);
    // A failed ASSERT leaves Enter but not the calling test, which goes on to its own
    // expectations.
    ASSERT_NE(p, nullptr) << "portion " << i << " is not loaded";
    // OnPlayerEnter is a routine spread over frames and is started on the entered portion. Without
    // the frames that follow, LoadedScenes could see a window still changing.
    p->StartRoutine(manager->OnPlayerEnter(p));
    engine.loop().RunFrames(60);
  }
  std::set<int> LoadedScenes() const {
    std::set<int> loaded;
    for (int i = 1; i <= 6; ++i) {
      Scene* s = SceneManager::GetSceneByName(Name(i));
      // A scene may be found by name and still not be loaded, so both are asked.
      if (s && s->isLoaded()) loaded.insert(i);
    }
    return loaded;
  }

  Engine engine{GameLoopSettings{0.02, false}};
  RTLManager* manager = nullptr;
};

TEST_F(Portions, EnteringTheFirstLoadsTwoAheadAndUnloadsNothingWhileNoneLiesBehind) {
  Load({1});
  EXPECT_EQ(LoadedScenes(), (std::set<int>{1}));
  Enter(1);
  EXPECT_EQ(LoadedScenes(), (std::set<int>{1, 2, 3}));
  EXPECT_EQ(manager->nextPortionsLoadedNB, 2);
  EXPECT_EQ(manager->prevPortionsLoadedNB, 0) << "no portion behind the first: the window stays incomplete";
}

TEST_F(Portions, AWindowAlreadyCompleteUnloadsTheRestAtOnceAndReenteringChangesNothing) {
  Load({1, 2, 3, 4, 5});
  // The complete window at 3 is one portion behind and two ahead, 2 to 5, so 1 is dropped.
  Enter(3);
  EXPECT_EQ(LoadedScenes(), (std::set<int>{2, 3, 4, 5}));
  Enter(3);
  EXPECT_EQ(LoadedScenes(), (std::set<int>{2, 3, 4, 5}));
}

TEST_F(Portions, DrivingOnMovesTheWindowAndReversingMovesItBack) {
  Load({1});
  Enter(1);
  Enter(2);
  EXPECT_EQ(LoadedScenes(), (std::set<int>{1, 2, 3, 4}));
  // Portion 5 completes the window at 3 and 1 is dropped; turning back to 2 loads 1 again and
  // drops 5.
  Enter(3);
  EXPECT_EQ(LoadedScenes(), (std::set<int>{2, 3, 4, 5}));
  Enter(2);  // the player turned back
  EXPECT_EQ(LoadedScenes(), (std::set<int>{1, 2, 3, 4}));
  Enter(1);
  EXPECT_EQ(LoadedScenes(), (std::set<int>{1, 2, 3, 4})) << "nothing behind the first: nothing unloaded";
}

TEST_F(Portions, AtTheEndOfTheChainTheEarlierPortionsStayUntilAWindowIsComplete) {
  Load({3});
  Enter(3);
  Enter(4);
  EXPECT_EQ(LoadedScenes(), (std::set<int>{3, 4, 5, 6})) << "2 went when the window at 4 was complete";
  // Two portions ahead of 5 would need "07", which has no scene. The window cannot be completed,
  // and unloading waits for that.
  Enter(5);
  EXPECT_EQ(LoadedScenes(), (std::set<int>{3, 4, 5, 6})) << "only one portion ahead of 5: 3 stays";
  Enter(6);
  EXPECT_EQ(LoadedScenes(), (std::set<int>{3, 4, 5, 6})) << "none ahead of the last: nothing unloaded";
  Enter(4);
  EXPECT_EQ(LoadedScenes(), (std::set<int>{3, 4, 5, 6})) << "back to a complete window";
  Enter(3);
  EXPECT_EQ(LoadedScenes(), (std::set<int>{2, 3, 4, 5}));
}

TEST_F(Portions, TheFirstActiveVariantNamesTheNeighbour) {
  Load({1});
  RTPortion* p = Loaded(1);
  p->variantsNextPortionID = {{"A", "05A"}, {"B", "05B"}};
  p->variantsPrevPortionID = {{"A", "00A"}};
  EXPECT_EQ(p->GetNextPortionID(), "02");
  EXPECT_EQ(p->GetPrevPortionID(), "00");
  // The order of activeVariants decides, not that of the portion's list: B comes first and gives
  // "05B". The previous side has no entry for B, so A is tried next and gives "00A".
  manager->activeVariants = {"B", "A"};
  EXPECT_EQ(p->GetNextPortionID(), "05B");
  EXPECT_EQ(p->GetPrevPortionID(), "00A");
  // With no entry for an active variant, the standard ID is used.
  manager->activeVariants = {"C"};
  EXPECT_EQ(p->GetNextPortionID(), "02");
}

TEST_F(Portions, ASecondManagerLeavesTheFirstInCharge) {
  Ref<Object> second = Object::Create("RTLManager 2");
  second->AddComponent<RTLManager>();
  engine.loop().RunFrames(1);
  // The Ref reads as false once its object is destroyed, so the newcomer has removed its whole
  // object, not just given up the instance.
  EXPECT_FALSE(second);
  EXPECT_EQ(RTLManager::instance, manager);
}

// One scenery scene whose volume spans z 495 … 505; the player's car on the z axis.
class Scenery : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    Time::SetFixedDeltaTime(0.02f);
    SceneManager::RegisterScene("Hamlet", -1, [](Scene&) { Object::Create("Houses"); });
    Object* streaming = Object::Create("NonLinearRaceLoading");
    Object* volume = Object::Create("Hamlet");
    volume->transform()->SetParent(streaming->transform(), false);
    volume->transform()->SetPosition({0, 0, 500});
    auto* box = volume->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({10, 10, 10});
    // Added last, when the child volume has its place and its box. The volume carries the name of
    // the scene it stands for.
    streaming->AddComponent<NonLinearRaceLoading>();
    Object* car = Object::Create("Player");
    vehicle = car->AddComponent<VehiclePhysics>();
    vehicle->canBeControlled = false;
    VehicleSceneManager::Instance().RegisterPlayerVehicle(vehicle);
  }
  void TearDown() override {
    // The vehicle manager and the options outlive the fixture. Without this the next test would
    // meet a pointer to a destroyed car and the distances set by this one.
    VehicleSceneManager::Instance().RegisterPlayerVehicle(nullptr);
    DebugOptions& options = DebugOptions::Current();
    options.LoadingForwardDistance = saved[0];
    options.LoadingBehindDistance = saved[1];
    options.UnloadingMargin = saved[2];
  }
  // Whether the scene is loaded and shown, with the car `distance` metres before the volume, facing it
  // (or past it, facing away).
  std::pair<bool, bool> At(float distance, bool facing = true) {
    // The car faces +z either way.
    vehicle->transform()->SetPositionAndRotation({0, 0, facing ? 495.0f - distance : 505.0f + distance}, Quaternion::identity);
    // Distance counts from the nearer face of the volume: 199 ahead puts the car at z 296, 150
    // behind at z 655. The streaming needs frames to notice the move and finish a load.
    engine.loop().RunFrames(3);
    Scene* scene = SceneManager::GetSceneByName("Hamlet");
    const bool loaded = scene && scene->isLoaded();
    return {loaded, loaded && scene->GetRootGameObjects().front()->activeSelf()};
  }

  Engine engine{GameLoopSettings{0.02, false}};
  VehiclePhysics* vehicle = nullptr;
  // Read while the fixture is built, before a test body can change the options; TearDown writes
  // them back in the same order.
  const float saved[3] = {DebugOptions::Current().LoadingForwardDistance, DebugOptions::Current().LoadingBehindDistance,
                          DebugOptions::Current().UnloadingMargin};
};

TEST_F(Scenery, AheadItLoadsWithin200MetresHidesBeyond300AndShowsAgainWithin200) {
  struct Step {
    float distance;
    bool loaded, shown;
  };
  // The steps build on each other, for 250 m has three outcomes: not loaded at first, shown after
  // coming close, hidden after going beyond 300. That limit is the loading distance of 200 plus a
  // margin of 100. A hidden scene stays loaded.
  const Step steps[] = {{250, false, false}, {199, true, true},  {250, true, true}, {299, true, true},
                        {301, true, false},  {250, true, false}, {201, true, false}, {199, true, true}};
  for (const Step& s : steps) {
    EXPECT_EQ(At(s.distance), std::make_pair(s.loaded, s.shown)) << s.distance << " m";
  }
}

TEST_F(Scenery, BehindTheCarTheDistancesAre100And200) {
  // The scene is first loaded from ahead, since 150 m behind is too far to load it. Once shown, it
  // stays so at 150 until the car is beyond 200, then needs less than 100 to return.
  ASSERT_EQ(At(150, true), std::make_pair(true, true));
  const std::pair<bool, bool> expected[] = {{true, true}, {true, false}, {true, false}, {true, true}};
  const float distances[] = {150, 201, 120, 99};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(At(distances[i], false), expected[i]) << distances[i] << " m behind";
}

TEST_F(Scenery, TheDistancesFollowTheDeveloperOptions) {
  // The new limits are 50 to load and 50 + 10 = 60 to hide: 100 m, near enough by default, no
  // longer loads, and 61 already hides.
  DebugOptions::Current().LoadingForwardDistance = 50.0f;
  DebugOptions::Current().UnloadingMargin = 10.0f;
  EXPECT_EQ(At(100), std::make_pair(false, false));
  EXPECT_EQ(At(49), std::make_pair(true, true));
  EXPECT_EQ(At(61), std::make_pair(true, false));
}

}  // namespace
}  // namespace game
