// The AI's perception on the circuit's start straight: lane speeds from the long-range volume, speed
// averaging behind a recovering car, free-lane changes, and the rubber band against the player.
#include "DrivingWorld.h"
#include "Pacer.h"
#include "tests/game/track/TrackRings.h"
#include "DriverTestSeam.h"

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/driving/CarBoxTrigger.h"
#include "game/driving/CarLongRangeTrigger.h"
#include "game/driving/CarSphereTrigger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace game {
namespace {

using testing::DrivingWorld;
using testing::Pacer;

TEST(PerceptionVolumes, TheAIBuildsItsLongRangeBoxAndSphereOnTheCarTriggerLayer) {
  DrivingWorld world;
  AICarController* ai = world.MakeOpponent(2, 0);
  struct Expected {
    const char* name;
    ThreatRegion region;
  };
  const Expected expected[] = {{"Long Range AI Trigger", ThreatRegion::LongRange}, {"Sphere Trigger", ThreatRegion::Sphere}};
  Transform* t = ai->transform();
  ASSERT_EQ(t->childCount(), 2);
  for (int i = 0; i < 2; ++i) {
    Object* o = t->GetChild(i)->gameObject();
    EXPECT_EQ(o->name(), expected[i].name);
    EXPECT_EQ(o->layer(), Layers::CarTrigger);
    CarTriggerBase* trigger = o->GetComponent<CarTriggerBase>();
    ASSERT_NE(trigger, nullptr) << o->name();
    EXPECT_EQ(trigger->ColliderRegion, expected[i].region);
    EXPECT_TRUE(o->GetComponent<Collider>()->isTrigger());
  }
  EXPECT_NE(t->GetChild(0)->gameObject()->GetComponent<CarLongRangeTrigger>(), nullptr);
  auto* sphere = t->GetChild(1)->gameObject()->GetComponent<SphereCollider>();
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(sphere->radius(), 200.0f);
  // The box volumes, when asked for, carry their box and component.
  Object* front = Seam::BuildTriggerObject(*ai, "Front AI Trigger", "Car Trigger", true, "CarBoxTrigger", Seam::frontTriggerCenter(*ai),
                                         Seam::frontTriggerSize(*ai), ThreatRegion::Front);
  ASSERT_NE(front->GetComponent<BoxCollider>(), nullptr);
  EXPECT_EQ(front->GetComponent<BoxCollider>()->size(), Vector3(2.34f, 10.37f, 50));
  EXPECT_EQ(front->GetComponent<CarBoxTrigger>()->ColliderRegion, ThreatRegion::Front);
  // An unknown component name builds an empty object.
  Object* odd = Seam::BuildTriggerObject(*ai, "Odd", "Car Trigger", true, "NoSuchTrigger", Vector3::zero, Vector3::one,
                                       ThreatRegion::Merge);
  EXPECT_EQ(odd->GetComponent<CarTriggerBase>(), nullptr);
  EXPECT_EQ(odd->GetComponent<Collider>(), nullptr);
}

TEST(PerceptionVolumes, ADriverRemovedFromACarCarryingBothTakesItsVolumesAlong) {
  for (const bool keepPlayer : {true, false}) {
    DrivingWorld world;
    Object* car = world.MakeCar("Car", 2, 0);
    auto* player = car->AddComponent<PlayerCarController>();
    auto* ai = car->AddComponent<AICarController>();
    ASSERT_EQ(car->transform()->childCount(), 4);
    if (keepPlayer) Object::DestroyImmediate(ai);
    else Object::DestroyImmediate(player);
    world.Step();
    Transform* t = car->transform();
    ASSERT_EQ(t->childCount(), 2);
    EXPECT_EQ(t->GetChild(0)->gameObject()->name(), keepPlayer ? "Front Trigger" : "Long Range AI Trigger");
    EXPECT_EQ(t->GetChild(1)->gameObject()->name(), "Sphere Trigger");
  }
}

TEST(PerceptionVolumes, ADriverSwitchedOffSwitchesItsVolumesOff) {
  DrivingWorld world;
  Object* car = world.MakeCar("Car", 2, 0);
  auto* player = car->AddComponent<PlayerCarController>();
  car->AddComponent<AICarController>();
  player->SetEnabled(false);  // the AI drives the player's car
  Transform* t = car->transform();
  ASSERT_EQ(t->childCount(), 4);
  EXPECT_FALSE(t->GetChild(0)->gameObject()->activeSelf());  // the player's front box
  EXPECT_FALSE(t->GetChild(1)->gameObject()->activeSelf());  // the player's sphere
  EXPECT_TRUE(t->GetChild(2)->gameObject()->activeSelf());
  player->SetEnabled(true);
  EXPECT_TRUE(t->GetChild(0)->gameObject()->activeSelf());
}

TEST(LaneSpeeds, TheLongRangeVolumeRecordsTheNearestCarPerLaneAndTheMeanSpeed) {
  DrivingWorld world;
  AICarController* ai = world.MakeOpponent(2, 0);
  std::vector<Pacer> pacers = {Pacer(world, 8, 0, 60), Pacer(world, 11, 1, 80), Pacer(world, 14, 0, 100)};
  world.Step(5);
  world.Drive();
  for (Pacer& p : pacers) p.Hold();
  ai->carController->canBeControlled = false;  // the AI stands; only its volumes work
  for (Pacer& p : pacers) p.Advance();
  world.Step();
  Seam::laneInfo(*ai).Clear();
  for (Pacer& p : pacers) p.Advance();
  world.Step();
  const RaceDriverLaneSpeedInfo& info = Seam::laneInfo(*ai);  // filled by the contact phase of the last step
  EXPECT_EQ(info.CarCount, 3);
  EXPECT_NEAR(info.CarSpeedSum, 240, 0.5f);
  EXPECT_NEAR(info.Speed[0], 60, 0.5f);  // the nearer car on lane 0
  EXPECT_NEAR(info.Speed[1], 80, 0.5f);
  EXPECT_NEAR(info.Distance[0], 60, 1.5f);
  EXPECT_TRUE(std::isinf(info.Distance[2]));
}

// The long-range volume keeps what a staying car's collider resolves to; a player driver put on that car
// later is its driver from then on (here a recovering one, whose car gives no lane speed).
TEST(LaneSpeeds, ADriverAddedToACarInsideTheLongRangeVolumeIsItsDriverFromTheNextStep) {
  DrivingWorld world;
  AICarController* ai = world.MakeOpponent(2, 0);
  Pacer pacer(world, 8, 0, 60);
  world.Step(5);
  world.Drive();
  pacer.Hold();
  ai->carController->canBeControlled = false;
  pacer.Advance();
  world.Step();
  Seam::laneInfo(*ai).Clear();
  pacer.Advance();
  world.Step();
  EXPECT_EQ(Seam::laneInfo(*ai).CarCount, 1);

  auto* player = pacer.car->AddComponent<PlayerCarController>();
  player->NavMode = RaceDriverNavigationMode::Recovery;
  player->SetEnabled(false);  // only its mode counts here
  Seam::laneInfo(*ai).Clear();
  pacer.Advance();
  world.Step();
  EXPECT_EQ(Seam::laneInfo(*ai).CarCount, 0) << "the recovering player driver's car is left out";
}

// Runs the race for `steps` steps with the pacers advancing before each.
void RunRace(DrivingWorld& world, std::vector<Pacer>& pacers, int steps, const std::function<void()>& each = {}) {
  for (int i = 0; i < steps; ++i) {
    for (Pacer& p : pacers) p.Advance();
    world.Step();
    if (each) each();
  }
}

TEST(SpeedAveraging, BehindARecoveringPlayerTheTargetIsCappedAtTheMeanOfTheCarsAhead) {
  for (const bool playerRecovering : {true, false}) {
    DrivingWorld world;
    AICarController* ai = world.MakeOpponent(2, 0);
    std::vector<Pacer> pacers = {Pacer(world, 8, 0, 60), Pacer(world, 10, 1, 80)};
    PlayerCarController* player = world.MakePlayer(12, 0);  // 100 m ahead, standing: recovering
    if (!playerRecovering) player->gameObject()->SetActive(false);
    world.Step(5);
    world.Drive();
    for (Pacer& p : pacers) p.Hold();
    RunRace(world, pacers, 2);  // the pacers' speeds reach the record
    float lowest = 1000;
    RunRace(world, pacers, 20, [&] { lowest = std::min(lowest, Seam::targetSpeed(*ai)); });
    if (playerRecovering) {
      EXPECT_EQ(player->NavMode, RaceDriverNavigationMode::Recovery);
      EXPECT_NEAR(lowest, 70, 1.0f) << Seam::laneInfo(*ai).CarCount;
    } else {
      EXPECT_GT(lowest, 150);
    }
  }
}

TEST(SpeedAveraging, AnAICarAveragingBehindARecoveringCarDoesNotStall) {
  DrivingWorld world;
  AICarController* ai = world.MakeOpponent(2, 0);
  world.MakePlayer(12, 0);  // standing ahead: recovering
  std::vector<Pacer> pacers = {Pacer(world, 8, 0, 10)};
  world.Step(5);
  world.Drive();
  pacers[0].Hold();
  world.sequence->raceTimer = 10;  // past the start's grace
  ai->carController->canBeControlled = false;
  RunRace(world, pacers, 2);
  ai->carController->canBeControlled = true;
  // Standing still: below any stall speed, yet averaging keeps it out of recovery.
  RunRace(world, pacers, 10);
  EXPECT_NE(ai->NavMode, RaceDriverNavigationMode::Recovery);
}

struct LaneCase {
  int ownLane;
  std::vector<int> occupied;  // lanes with a slower car ahead
  bool reverse;
  int laneAfter;
  bool decided;
};

TEST(FreeLaneChange, TheOpponentMovesToAFreeLaneOrFoldsItsChoiceBackToLaneOne) {
  const LaneCase cases[] = {
      {0, {0}, false, 1, true},     // lane 1 free
      {0, {0, 1}, false, 1, true},  // no free lane: index 2 chosen, folded to 1
      {1, {1, 0}, false, 1, true},  // stays on lane 1, the counter restarts
      {0, {}, false, 0, false},     // nobody ahead: no change
  };
  for (const LaneCase& c : cases) {
    DrivingWorld world;
    AICarController* ai = world.MakeOpponent(2, c.ownLane);
    std::vector<Pacer> pacers;
    for (int lane : c.occupied) pacers.emplace_back(world, 8, lane, 40);
    world.Step(5);
    world.Drive();
    for (Pacer& p : pacers) p.Hold();
    Seam::laneChangeDecisionCounter(*ai) = 40;
    Seam::laneChangeInterpolator(*ai) = 2;
    bool decided = false;
    RunRace(world, pacers, 20, [&] { decided |= Seam::laneChangeDecisionCounter(*ai) < 10; });
    EXPECT_EQ(decided, c.decided) << "lane " << c.ownLane << " with " << c.occupied.size() << " cars";
    EXPECT_EQ(ai->CurrRLN, c.laneAfter) << "lane " << c.ownLane << " with " << c.occupied.size() << " cars";
  }
}

TEST(FreeLaneChange, TheSteeringPointMovesOverToTheNewLane) {
  DrivingWorld world;
  AICarController* ai = world.MakeOpponent(2, 0);
  std::vector<Pacer> pacers = {Pacer(world, 9, 0, 40)};
  world.Step(5);
  world.Drive();
  pacers[0].Hold();
  Seam::laneChangeDecisionCounter(*ai) = 40;
  Seam::laneChangeInterpolator(*ai) = 2;
  RunRace(world, pacers, 150);
  ASSERT_EQ(ai->CurrRLN, 1);
  const float laneOneX = world.track->GetInterface(20)->GetRaceLineNode(1)->position().x;
  EXPECT_NEAR(ai->transform()->position().x, laneOneX, 1.0f);
}

TEST(FreeLaneChange, BlockedOnNoLaneChangeInterfacesAndInReverse) {
  for (const bool reverse : {false, true}) {
    DrivingWorld world;
    if (!reverse) {
      for (int i = 0; i < 40; ++i) world.track->EditInterface(i)->noLaneChange(true);
    }
    AICarController* ai = reverse ? world.MakeOpponent(30, 0, true) : world.MakeOpponent(2, 0);
    std::vector<Pacer> pacers;
    if (!reverse) pacers.emplace_back(world, 8, 0, 40);
    world.Step(5);
    world.Drive();
    for (Pacer& p : pacers) p.Hold();
    Seam::laneChangeDecisionCounter(*ai) = 40;
    Seam::laneChangeInterpolator(*ai) = 2;
    if (reverse) {
      // A car seen ahead on its own lane, as the volume would report it.
      RunRace(world, pacers, 20, [&] {
        Seam::laneInfo(*ai).Distance[0] = 30;
        Seam::laneInfo(*ai).Speed[0] = 10;
      });
    } else {
      RunRace(world, pacers, 20);
    }
    EXPECT_EQ(ai->CurrRLN, 0) << (reverse ? "reverse" : "noLaneChange");
    EXPECT_GT(Seam::laneChangeDecisionCounter(*ai), 50);
  }
}

TEST(RubberBand, SideBySideTheLeaderEasesOffAndClosingInDoublesIt) {
  DrivingWorld world;
  LogCapture log;
  AICarController* ai = world.MakeOpponent(5, 0);
  PlayerCarController* player = world.MakePlayer(3, 0);
  Object* pcar = player->gameObject();
  pcar->GetComponent<Rigidbody>()->SetIsKinematic(true);
  // Beside the opponent on the next lane, `metres` behind it.
  auto behind = [&](float metres) {
    const Transform* t = ai->transform();
    pcar->transform()->SetPositionAndRotation(t->position() + t->right() * 2.3f - t->forward() * metres, t->rotation());
  };
  world.Step(25);
  world.Drive();
  behind(1.85f);  // 2.95 m apart
  world.Step();
  ASSERT_EQ(Seam::player(*ai), player);
  EXPECT_TRUE(log.Contains("side by side : slow down"));
  EXPECT_NEAR(Seam::sideBySideBoostValue(*ai), 0.7f, 1e-6f);
  EXPECT_NEAR(Seam::sideBySideTimer(*ai), 5.0f, 1e-6f);
  behind(0.6f);  // 2.38 m apart
  world.Step();
  EXPECT_NEAR(Seam::sideBySideBoostValue(*ai), 0.49f, 1e-5f);
  EXPECT_TRUE(log.Contains("side by side, double boost : 0.490"));
  world.Step();  // doubled once per side-by-side spell
  EXPECT_EQ(log.Count("side by side, double boost : 0.490"), 1);
  EXPECT_NEAR(Seam::sideBySideBoostValue(*ai), 0.49f, 1e-5f);
}

TEST(RubberBand, BehindThePlayerTheOpponentAccelerates) {
  DrivingWorld world;
  LogCapture log;
  AICarController* ai = world.MakeOpponent(5, 0);
  PlayerCarController* player = world.MakePlayer(7, 0);
  Object* pcar = player->gameObject();
  pcar->GetComponent<Rigidbody>()->SetIsKinematic(true);
  world.Step(25);
  world.Drive();
  pcar->transform()->SetPositionAndRotation(ai->transform()->position() + ai->transform()->forward() * 5.0f,
                                            ai->transform()->rotation());
  world.Step();
  EXPECT_TRUE(log.Contains("side by side : accelerate"));
  EXPECT_NEAR(Seam::sideBySideBoostValue(*ai), 1.4f, 1e-6f);
  EXPECT_NEAR(ai->carController->throttleInput, Seam::gasInput(*ai) * 1.1f * 1.4f, 1e-5f);
}

TEST(OvertakeState, SwitchesAtOnceFirstThenOnlyAfterFiveSecondsOfSustainedPosition) {
  DrivingWorld world;
  AICarController* ai = world.MakeOpponent(5, 0);
  PlayerCarController* player = world.MakePlayer(30, 0);  // far apart: no side by side
  world.Step(2);
  Seam::player(*ai) = player;
  Seam::gasInput(*ai) = 0.5f;
  EXPECT_EQ(Seam::status(*ai), AICarController::overtakeStatus::Behind);
  auto step = [&](int own, int theirs) {
    Seam::currentInterfaceNum(*ai) = own;
    Seam::currentInterfaceNum(*player) = theirs;
    Seam::CheckforCarBoost(*ai);
  };
  step(10, 20);
  EXPECT_NEAR(ai->carController->throttleInput, 0.55f, 1e-6f);  // Behind: x 1.1
  step(21, 20);  // ahead for the first time: at once
  EXPECT_EQ(Seam::status(*ai), AICarController::overtakeStatus::InFront);
  EXPECT_NEAR(ai->carController->throttleInput, 0.55f, 1e-6f);  // this step's throttle was Behind's
  step(21, 20);
  EXPECT_NEAR(ai->carController->throttleInput, 0.5f, 1e-6f);
  int steps = 0;
  while (Seam::status(*ai) == AICarController::overtakeStatus::InFront && steps < 1000) {
    step(19, 20);
    ++steps;
  }
  EXPECT_NEAR(steps * DrivingWorld::kStep, 5.0f, 0.05f);  // 5 s of steps counted down, then the switch
}

}  // namespace
}  // namespace game

namespace game {
namespace {

using testing::DrivingWorld;

// A straight road of three lanes that narrows to two at z = 200, built as a track model object with its
// road surface, in place of the committed track.
void BuildNarrowingRoad(DrivingWorld& world, bool noLaneChange) {
  Object::DestroyImmediate(world.track->gameObject());
  Object* scratch = Object::Create("Scratch");
  auto* model = scratch->AddComponent<RaceTrackManager>();
  for (float z = 0; z <= 400.0f; z += 10.0f) {
    const std::vector<TrackStationLane> lanes =
        z < 200.0f ? std::vector<TrackStationLane>{testing::Lane(0.2f), testing::Lane(0.5f), testing::Lane(0.8f)}
                   : std::vector<TrackStationLane>{testing::Lane(0.3f), testing::Lane(0.7f)};
    testing::AddInterface(*model, Vector3(0, 0, z), lanes, 12.0f);
  }
  for (int i = 0; i < model->GetInterfaceCount(); ++i) {
    RaceTrackManager_TrackInterface* at = model->EditInterface(i);
    at->noLaneChange(noLaneChange);
    for (int k = 0; k < at->raceLineNodeCount(); ++k) at->GetRaceLineNode(k)->speed(100);
  }
  CreateTrackModelObject("Narrowing", *model, TrackModelFeatures{});
  Object::DestroyImmediate(scratch);
  world.track = RaceTrackManager::instance();
  world.sequence->InitializeTimeGaps();
}

TEST(MergeLaneChange, WhereTheLanesNarrowTheOpponentMovesOneLaneLeftEvenWhereFreeChangesAreBarred) {
  for (const bool noLaneChange : {false, true}) {
    DrivingWorld world;
    LogCapture log;
    BuildNarrowingRoad(world, noLaneChange);
    AICarController* ai = world.MakeOpponent(8, 1);  // the middle lane, 120 m before the narrowing
    world.Step(5);
    world.Drive();
    Seam::laneChangeDecisionCounter(*ai) = 5;
    Seam::laneChangeInterpolator(*ai) = 2;
    world.Step(3);
    EXPECT_EQ(ai->CurrRLN, 0) << (noLaneChange ? "on no-lane-change interfaces" : "");
    EXPECT_TRUE(log.Contains("CurrRln = 0"));
    world.Seconds(3);
    EXPECT_NEAR(ai->transform()->position().x, world.track->GetInterface(15)->GetRaceLineNode(0)->position().x, 1.0f);
  }
}

}  // namespace
}  // namespace game
