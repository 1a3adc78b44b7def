// The race launch on the real engine: a garage manager with one car and a challenge, a race scene
// with its race sequence, HUD and challenge holder, and a straight test road on a flat ground.
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/core/PrefabRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "engine/vehicle/VehicleSettings.h"
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/devoptions/DebugOptions.h"
#include "game/driving/AICarController.h"
#include "game/driving/CarCameraSetup.h"
#include "game/driving/KeyboardDrivingControls.h"
#include "game/driving/PlayerCarController.h"
#include "game/garage/CarCusto.h"
#include "game/garage/GameManager.h"
#include "game/garage/StartLineManager.h"
#include "game/race/ChallengeManager.h"
#include "game/race/RaceSequenceManager.h"
#include "game/race/RacingHudDisplay.h"
#include "game/track/RaceTrackManager.h"
#include "game/track/TrackStation.h"
#include "game/traffic/GhostPlayer.h"
#include "game/traffic/GhostRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace game {
namespace {
using namespace engine;

// Lanes of the test road's interfaces: t from the left wall (0) to the right wall (1) of an 8 m road.
struct TestLane {
  // On the 8 m road centred on x = 0 this gives x = -4 + 8 * t, so 0.75 is x = 2 and 0.25 is x =
  // -2.
  float t;
  // True for a lane driven against the order of the interfaces, towards -z.
  bool reverse;
};

// Keeps one garage scene and one race scene ready for launch. A test first edits challenge, lanes
// or withGround and then calls Launch: the builders read these fields when the race scene and its
// track are made, so later edits have no effect on that launch.
class RaceLaunchTest : public ::testing::Test {
 protected:
  RaceLaunchTest() {
    Log::SetConsole(false);
    MainThreadQueue::Clear();
    AudioSystem::Install(engine, AudioOutput::Silent);
    car.ID = "ALDA";
    car.name = "ALDA";
    car.driveTemplate = "Test_Drive";
    car.ghostTemplate = "Test_Ghost";
    car.tachometer = "Test_Tachometer";
    car.carPaints.resize(3);
    challenge.name = "ALDA_Test";
    challenge.sceneName = "Race_Circuit";
    challenge.trackManager = "Test_ManagerA";
    challenge.carDefRef = &car;
    // The templates and scenes have to be registered before the garage scene is loaded, and that
    // load creates the GameManager which the helpers below reach through its instance.
    RegisterTemplates();
    SceneManager::RegisterScene("Garage_Scene", 1, [this](Scene&) { BuildGarage(); });
    SceneManager::RegisterScene("Race_Circuit", 3, [this](Scene&) { BuildRace(); });
    SceneManager::LoadScene("Garage_Scene");
  }
  // The destructor body runs before the members are destroyed, so work still queued is dropped
  // while the engine and the definitions exist.
  ~RaceLaunchTest() override { MainThreadQueue::Clear(); }

  // Loads the race scene (the manager hooks onto its sequence) and runs the sequence to COUNTDOWN.
  void Launch() {
    ASSERT_TRUE(SceneManager::LoadScene("Race_Circuit"));
    // One frame passes between the load and GoToNext. The spawn itself happens inside GoToNext, so
    // a test that must act between the two repeats these steps instead of calling Launch.
    engine.loop().RunFrames(1);
    ASSERT_NE(RaceSequenceManager::instance, nullptr);
    RaceSequenceManager::instance->GoToNext();
  }
  GameManager& manager() { return *GameManager::instance; }
  Object* player() { return manager().playerCar(); }
  Object* opponent() { return manager().opponentCar(); }
  static void ExpectAt(Object* object, Vector3 expected) {
    ASSERT_NE(object, nullptr);
    const Vector3 at = object->transform()->position();
    EXPECT_NEAR(at.x, expected.x, 1e-3) << object->name();
    // The height has ten times the tolerance of the other axes, since it comes from the ground
    // found below the car and not straight from the interface.
    EXPECT_NEAR(at.y, expected.y, 1e-2) << object->name();
    EXPECT_NEAR(at.z, expected.z, 1e-3) << object->name();
  }

  // Declared first, so the engine exists before the other members and is destroyed after them.
  Engine engine;
  CarDefinition car;
  ChallengeDefinition challenge;
  // Two forward lanes, at x = 2 and x = -2. Entry 0 is the right-hand one, which is where an
  // opponent starts by default.
  std::vector<TestLane> lanes{{0.75f, false}, {0.25f, false}};
  bool withGround = true;

 private:
  void RegisterTemplates() {
    // Interfaces every 10 m along +z from 0 to 40, 8 m wide.
    PrefabRegistry::Register("Test_ManagerA", [this] {
      // The template is built anew whenever it is instantiated, so it picks up the lanes the test
      // has set by then.
      Object* root = Object::Create("Test_ManagerA");
      auto* track = root->AddComponent<RaceTrackManager>();
      for (int i = 0; i <= 4; ++i) {
        TrackStation station;
        station.position = {0, 0, i * 10.0f};
        station.width = 8;
        // An appended station may bring race-line nodes of its own. The two loops below add or
        // delete nodes until the count equals that of lanes, and then each node is overwritten.
        AppendStation(*track, station);
        // The lanes exactly as the test says: t across the road from the left wall, direction.
        RaceTrackManager_TrackInterface& it = *track->EditInterface(i);
        const int wanted = static_cast<int>(lanes.size());
        while (it.raceLineNodeCount() < wanted) it.AddRaceLineNode(&it);
        while (it.raceLineNodeCount() > wanted) it.DeleteRaceLineNode(it.raceLineNodeCount() - 1);
        for (int k = 0; k < wanted; ++k) {
          RaceTrackManager_RaceLineNode& node = *it.GetRaceLineNode(k);
          // Interpolates from the left wall to the right one: with walls 8 m apart, t = 0.75 lies
          // 6 m from the left wall.
          node.position(it.leftWallNode() + (it.rightWallNode() - it.leftWallNode()) * lanes[k].t);
          node.reverse(lanes[k].reverse);
        }
      }
      return root;
    });
    PrefabRegistry::Register("Test_Drive", [this] {
      // One template serves both cars. It carries the player's controller, the AI controller and
      // the camera setup together, and the launch then removes or disables what a role does not
      // need; the tests check what is left.
      Object* root = Object::Create("Test_Drive");
      root->AddComponent<VehiclePhysics>();
      root->AddComponent<PlayerCarController>();
      root->AddComponent<AICarController>();
      root->AddComponent<CarCameraSetup>();
      // CarCusto sits on a child and not on the root, so the tests look for it with
      // GetComponentInChildren.
      Object* body = Object::Create("Body");
      body->transform()->SetParent(root->transform(), false);
      auto* custo = body->AddComponent<CarCusto>();
      custo->carDefRef = &car;
      return root;
    });
    PrefabRegistry::Register("Test_Ghost", [] {
      Object* root = Object::Create("Test_Ghost");
      // The tag is what the time attack test searches by to count the ghosts.
      root->SetTag("Ghost");
      root->AddComponent<GhostPlayer>();
      return root;
    });
    PrefabRegistry::Register("Test_Tachometer", [] { return Object::Create("Test_Tachometer"); });
  }

  void BuildGarage() {
    // The garage's anchors live under a common parent, which the manager keeps across loads.
    Object* anchors = Object::Create("CarAnchors");
    Object* anchor = Object::Create("Anchor");
    anchor->transform()->SetParent(anchors->transform());
    Object* model = Object::Create("ALDA_Garage");
    model->transform()->SetParent(anchor->transform());
    auto* custo = model->AddComponent<CarCusto>();
    custo->carDefRef = &car;
    // The manager's lists are filled by hand after AddComponent. There is one car and one
    // challenge, so both selected indexes are 0, and the anchor lists, owned cars and definitions
    // all describe that same car.
    auto* gameManager = Object::Create("GameManager")->AddComponent<GameManager>();
    gameManager->carAnchors = {anchor->transform()};
    gameManager->carAnchorsAddOrder = {anchor->transform()};
    gameManager->ownedCars = {custo};
    gameManager->validCarDef = {&car};
    gameManager->validChallenges = {&challenge};
    gameManager->carSelectedIndex = 0;
    gameManager->challengeSelectedIndex = 0;
    gameManager->CinematicCamera = "";
  }

  void BuildRace() {
    Object::Create("RaceSequence")->AddComponent<RaceSequenceManager>();
    Object::Create("ChallengeManager")->AddComponent<ChallengeManager>();
    Object* hud = Object::Create("RacingHud");
    hud->AddComponent<RacingHudDisplay>();
    // An empty holder below the HUD. The launch finds it by this name and hangs the rev counter
    // under it.
    Object::Create("TachometerParent")->transform()->SetParent(hud->transform());
    if (withGround) {
      Object* ground = Object::Create("Ground");
      // The box is 1 m high and centred at -0.5, so its top lies at y = 0, level with the road's
      // stations.
      ground->transform()->SetPosition({0, -0.5f, 0});
      ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
    }
  }
};

TEST_F(RaceLaunchTest, ARaceFromOneInterfaceMirrorsThePlayerBesideTheOpponentAndSetsItBack) {
  challenge.playerSpawnInterface = 1;
  challenge.aiSpawnInterface = 1;
  LogCapture log;
  Launch();
  // The opponent's lane is 2 m right of the interface centre at z = 10; cars stand 0.5 m above ground.
  ExpectAt(opponent(), {2, 0.5f, 10});
  // Both cars spawn on interface 1, at z = 10. The player takes the opponent's x mirrored about
  // the centre, 2 becoming -2, and is set back 5 m to z = 5.
  ExpectAt(player(), {-2, 0.5f, 5});
  EXPECT_EQ(RaceSequenceManager::instance->current(), RaceSequence::COUNTDOWN);
  EXPECT_TRUE(log.Contains("Opponent car set"));
  EXPECT_TRUE(log.Contains("Car spawned Test_Drive"));

  auto* ai = opponent()->GetComponent<AICarController>();
  ASSERT_NE(ai, nullptr);
  EXPECT_TRUE(ai->isOpponent);
  EXPECT_FALSE(ai->smoothedSteer);
  EXPECT_FALSE(ai->reverseDirection);
  EXPECT_EQ(ai->CurrRLN, 0);
  // The opponent has lost the player's controller and the camera setup, so it neither reads the
  // player's input nor takes the camera.
  EXPECT_EQ(opponent()->GetComponent<PlayerCarController>(), nullptr);
  EXPECT_EQ(opponent()->GetComponent<CarCameraSetup>(), nullptr);
  EXPECT_EQ(opponent()->GetComponentInChildren<CarCusto>(true)->pilotType, PilotType::opponent);
  auto* opponentPhysics = opponent()->GetComponent<VehiclePhysics>();
  // Neither car can be driven during COUNTDOWN. What tells them apart is externallyControlled, set
  // for the AI's car and clear for the player's.
  EXPECT_FALSE(opponentPhysics->canBeControlled);
  EXPECT_TRUE(opponentPhysics->externallyControlled);

  EXPECT_EQ(player()->GetComponent<AICarController>(), nullptr);
  EXPECT_NE(player()->GetComponent<PlayerCarController>(), nullptr);
  EXPECT_NE(player()->GetComponent<KeyboardDrivingControls>(), nullptr);
  auto* playerPhysics = player()->GetComponent<VehiclePhysics>();
  EXPECT_FALSE(playerPhysics->canBeControlled);
  EXPECT_FALSE(playerPhysics->externallyControlled);
  EXPECT_EQ(VehicleSceneManager::Instance().activePlayerVehicle(), playerPhysics);
  EXPECT_TRUE(VehicleSettings::Instance().autoReverse);
  EXPECT_EQ(ChallengeManager::instance->currentChallenge, ChallengeType::RACE);
}

TEST_F(RaceLaunchTest, AnOpponentAgainstTheTrackStartsOnTheFirstReverseLaneTurnedAround) {
  // Entry 0 runs forward and is passed over. Entry 1 is the first reverse lane and stands at x =
  // 2; choosing the second reverse lane would give x = 3.2.
  lanes = {{0.25f, false}, {0.75f, true}, {0.9f, true}};
  challenge.playerSpawnInterface = 1;
  challenge.aiSpawnInterface = 3;
  challenge.directWay = false;
  Launch();
  ExpectAt(opponent(), {2, 0.5f, 30});
  ExpectAt(player(), {0, 0.5f, 5});  // not mirrored: another interface; still set back 5 m
  auto* ai = opponent()->GetComponent<AICarController>();
  EXPECT_TRUE(ai->reverseDirection);
  // CurrRLN is 0 although the lane is entry 1 of lanes. The forward test below expects 1 for entry
  // 1, so do not take this number as a plain position in lanes.
  EXPECT_EQ(ai->CurrRLN, 0);
  // The track runs along +z, so a forward z of -1 means the car has been turned round to face
  // against it.
  EXPECT_NEAR(opponent()->transform()->forward().z, -1, 1e-4);
}

TEST_F(RaceLaunchTest, WithTheTrackDirectionTheOpponentStartsOnItsForwardLane) {
  // The reverse lane comes first to show that it is skipped: entry 1, at x = -2, is the first
  // forward lane, and interface 2 lies at z = 20.
  lanes = {{0.1f, true}, {0.25f, false}, {0.75f, false}};
  challenge.playerSpawnInterface = 0;
  challenge.aiSpawnInterface = 2;
  Launch();
  ExpectAt(opponent(), {-2, 0.5f, 20});
  EXPECT_EQ(opponent()->GetComponent<AICarController>()->CurrRLN, 1);
  EXPECT_NEAR(opponent()->transform()->forward().z, 1, 1e-4);
}

TEST_F(RaceLaunchTest, WithoutOpponentThePlayerStandsExactlyOnItsSpawnInterface) {
  challenge.playerSpawnInterface = 2;
  challenge.type = ChallengeType::TOP_SPEED;
  Launch();
  // With no opponent there is neither mirroring nor the 5 m setback, so the car stands at the
  // centre of interface 2.
  ExpectAt(player(), {0, 0.5f, 20});
  EXPECT_EQ(opponent(), nullptr);
  EXPECT_EQ(ChallengeManager::instance->currentChallenge, ChallengeType::TOP_SPEED);
}

TEST_F(RaceLaunchTest, ATimeAttackRemovesTheOldGhostsBeforeMakingItsOwn) {
  challenge.type = ChallengeType::TIME_ATTACK;
  challenge.playerSpawnInterface = 1;
  // The steps of Launch are written out here because the old ghost must be made after the race
  // scene has loaded and before GoToNext spawns the new one.
  ASSERT_TRUE(SceneManager::LoadScene("Race_Circuit"));
  engine.loop().RunFrames(1);
  Ref<Object> old = Instantiate("Test_Ghost", {5, 0, 5}, Quaternion::identity);
  RaceSequenceManager::instance->GoToNext();
  // The Ref turns false once its object is destroyed, so this shows the old ghost is gone and not
  // merely hidden.
  EXPECT_FALSE(old);
  const std::vector<Object*> ghosts = Object::FindGameObjectsWithTag("Ghost");
  ASSERT_EQ(ghosts.size(), 1u);
  // The one ghost left starts exactly where the player does, which also tells it from the old one
  // at (5, 0, 5).
  ExpectAt(ghosts[0], player()->transform()->position());
  EXPECT_NE(player()->GetComponent<GhostRecorder>(), nullptr);
}

TEST_F(RaceLaunchTest, WithNothingBelowACarKeepsItsSpawnPointAndTheFaultIsLogged) {
  withGround = false;
  challenge.playerSpawnInterface = 1;
  LogCapture log;
  Launch();
  // The spawn point lies 0.6 m above the road. With ground below, the car would be set down to 0.5
  // m; without it the height stays at 0.6.
  ExpectAt(player(), {0, 0.6f, 10});
  EXPECT_TRUE(log.Contains("No ground below (0, 0.6, 10): the car keeps its spawn point"));
}

TEST_F(RaceLaunchTest, TheAIDrivesThePlayersCarWhenTheDeveloperOptionSaysSo) {
  DebugOptions::Current().playerIsAi = true;
  challenge.playerSpawnInterface = 1;
  Launch();
  // The options are shared by the whole process, so the flag is cleared as soon as the launch has
  // read it and before any check, or later tests would also get an AI player.
  DebugOptions::Current().playerIsAi = false;
  ExpectAt(player(), {2, 0.5f, 10});  // on race-line node 0
  auto* ai = player()->GetComponent<AICarController>();
  ASSERT_NE(ai, nullptr);
  EXPECT_TRUE(ai->isOpponent);
  EXPECT_FALSE(ai->assist);
  // The player's car keeps its PlayerCarController, switched off, whereas an opponent's is removed
  // altogether.
  EXPECT_FALSE(player()->GetComponent<PlayerCarController>()->enabled());
  EXPECT_TRUE(player()->GetComponent<VehiclePhysics>()->externallyControlled);
  EXPECT_EQ(player()->GetComponent<KeyboardDrivingControls>(), nullptr);  // the keys leave the AI alone
}

TEST_F(RaceLaunchTest, TheSpawnUnhooksItselfAndARestartHooksItAgain) {
  challenge.playerSpawnInterface = 1;
  Launch();
  RaceSequenceManager& sequence = *RaceSequenceManager::instance;
  // The spawn handler takes itself off the event once it has run, so advancing the sequence again
  // does not spawn a second set of cars.
  EXPECT_EQ(sequence.onSpawnEvent.Count(), 1);  // the sequence's own ClearTimeGaps only
  manager().AddPlayerSpawn(sequence);
  manager().AddPlayerSpawn(sequence);  // hooked once however often it is asked
  EXPECT_EQ(sequence.onSpawnEvent.Count(), 2);
}

TEST_F(RaceLaunchTest, TheRevCounterGoesUnderTheHudsTachometerParent) {
  challenge.playerSpawnInterface = 1;
  LogCapture log;
  Launch();
  // The counter must be the holder's single child, so this test would also notice a second one
  // being added.
  Transform* parent = RaceSequenceManager::Hud()->transform()->Find("TachometerParent");
  ASSERT_NE(parent, nullptr);
  ASSERT_EQ(parent->childCount(), 1);
  EXPECT_EQ(parent->GetChild(0)->gameObject()->name(), "Test_Tachometer");
  EXPECT_TRUE(log.Contains("ALDA_Garage  ALDA  Test_Tachometer  RacingHud"));
}

TEST_F(RaceLaunchTest, ANewActiveSceneResumesTheListenerAndReappliesTheVolumes) {
  int reapplied = 0;
  // Set after the constructor has loaded the garage, so the count covers just the load below. That
  // load must both lift the pause and call this once, without a frame having run.
  manager().reapplyVolumes = [&] { ++reapplied; };
  AudioListener::SetPause(true);
  ASSERT_TRUE(SceneManager::LoadScene("Race_Circuit"));
  EXPECT_FALSE(AudioListener::pause());
  EXPECT_EQ(reapplied, 1);
}

TEST(StartLineTest, TheTrackRecordNameChoosesTheStartLine) {
  struct Case {
    const char* name;
    int index;
  };
  for (const Case& c : {Case{"Circuit_ManagerCRev", 4}, Case{"Circuit_ManagerD", 3}, Case{"Circuit_ManagerC", 2},
                        Case{"Circuit_ManagerB", 1}, Case{"Circuit_ManagerA", 0}, Case{"Circuit_TestDrive", 0}}) {
    EXPECT_EQ(StartLineManager::StartLineIndex(c.name), c.index) << c.name;
  }
  ChallengeDefinition reverse;
  reverse.trackManager = "Circuit_ManagerCRev";
  EXPECT_EQ(reverse.trackVariant(), 2);  // the variant is C's; the start line is its own
}

}  // namespace
}  // namespace game
