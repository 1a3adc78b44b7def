// The player's car in trouble on the committed circuit: the walls turn it back onto the road, a car
// stuck in recovery or on its roof is put back on its lane, and the HUD warns of a wrong way and of
// heavy damage.
#include "DrivingWorld.h"

#include "engine/log/Log.h"
#include "game/driving/DrivingWarnings.h"
#include "game/driving/PlayerCarReset.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

using testing::DrivingWorld;

// The car's place across the road at its section: 0 at the left wall, 1 at the right; and its height
// over the road's interface centre.
struct RoadPlace {
  int section;
  float across;
  float height;
};

RoadPlace PlaceOf(const DrivingWorld& world, const Vector3& p) {
  const int section = world.track->GetInterface(p);
  if (section < 0) return {section, -1, 0};
  const RaceTrackManager_TrackInterface* at = world.track->GetInterface(section);
  Vector3 wall = at->rightWallNode() - at->leftWallNode();
  const float width = wall.magnitude();
  const float across = Vector3::Dot(p - at->leftWallNode(), wall.normalized()) / width;
  return {section, across, p.y - at->position().y};
}

// A car sent at a wall at speed with its throttle down: for a second and a half it slides along the
// barrier and stays on the road between the walls, on its wheels, below the barrier's top, and is not
// stopped dead by it. Each case here used to climb, flip, leave the road or stop dead on the old thin
// walls (1.5 m sheets whose inner edges caught a car's nose).
TEST(PlayerWalls, ACarDrivenIntoTheWallAtSpeedSlidesAlongItAndStaysOnTheRoad) {
  struct Case {
    int interface;
    float turn;   // degrees from the road's heading, positive towards the right wall
    float speed;  // m/s
  };
  const Case cases[] = {{25, -12, 55},  {40, 25, 55},   {55, -25, 40},  {55, -12, 55}, {55, 12, 55},  {70, -25, 40},
                        {70, -25, 55},  {70, -12, 40},  {70, -12, 55},  {100, -25, 40}, {100, -25, 55}, {100, -12, 55},
                        {100, 25, 55},  {115, 12, 55},  {130, 25, 40},  {160, -25, 55}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "interface " << c.interface << " turn " << c.turn << " at " << c.speed);
    DrivingWorld world;
    Object* car = world.MakeCar("Thrown", c.interface, 0);
    auto* physics = car->GetComponent<VehiclePhysics>();
    world.Step(25);
    Vector3 look = world.track->GetInterface(c.interface)->look();
    look.y = 0;
    const Quaternion heading = Quaternion::AngleAxis(c.turn, Vector3::up) * Quaternion::LookRotation(look.normalized());
    car->transform()->SetRotation(heading);
    physics->canBeControlled = true;
    physics->throttleInput = 1.0f;
    physics->rigidbody()->SetVelocity(heading * Vector3::forward * c.speed);
    float highest = 0, lowestUp = 1, slowest = c.speed;
    bool onRoad = true;
    for (int step = 0; step < 75; ++step) {
      world.Step();
      const RoadPlace place = PlaceOf(world, car->transform()->position());
      onRoad &= place.section >= 0 && place.across > -0.05f && place.across < 1.05f;
      if (place.section < 0) break;
      highest = std::max(highest, place.height);
      lowestUp = std::min(lowestUp, car->transform()->up().y);
      Vector3 road = world.track->GetInterface(place.section)->look();
      slowest = std::min(slowest, Vector3::Dot(physics->rigidbody()->velocity(), road.normalized()));
    }
    EXPECT_TRUE(onRoad);
    EXPECT_LT(highest, 2.0f);
    EXPECT_GT(lowestUp, 0.3f);
    EXPECT_GT(slowest, 10.0f);
  }
}

// The player stuck nose-first in the wall (slow, in recovery) or lying on its roof: after the stall
// time it is on its lane again, upright, facing along the road, at a standstill, and races on.
TEST(PlayerReset, AStuckOrUpturnedPlayerIsPutBackOnItsLaneAfterTheStallTime) {
  struct Case {
    const char* what;
    float roll;  // degrees about the heading
    float turn;  // degrees from the road
  };
  for (const Case c : {Case{"on its roof", 180, 0}, Case{"nosed into the wall", 0, 80}, Case{"turned round", 0, 180}}) {
    SCOPED_TRACE(c.what);
    DrivingWorld world;
    engine::LogCapture log;
    PlayerCarController* player = world.MakePlayer(30, 0);
    auto* reset = player->gameObject()->AddComponent<PlayerCarReset>();
    world.Step(25);
    world.Drive();
    world.sequence->raceTimer = 10;
    world.Step(5);
    const RaceTrackManager_TrackInterface* at = world.track->GetInterface(31);
    Vector3 look = at->look();
    look.y = 0;
    player->transform()->SetPositionAndRotation(
        at->GetRaceLineNode(0)->position() + Vector3(0, 1.2f, 0),
        Quaternion::AngleAxis(c.turn, Vector3::up) * Quaternion::LookRotation(look.normalized()) *
            Quaternion::AngleAxis(c.roll, Vector3::forward));
    player->rigidBody->SetVelocity(Vector3::zero);
    player->carController->canBeControlled = true;
    reset->stuckTime = 0;  // slow off the start line it was in recovery already
    int steps = 0;
    while (reset->resets == 0 && steps < 400) {
      world.Step();
      ++steps;
    }
    ASSERT_EQ(reset->resets, 1);
    EXPECT_EQ(log.Count("Resetting car ..."), 1);
    EXPECT_GT(steps * DrivingWorld::kStep, PlayerCarReset::kStallTime);
    EXPECT_LT(steps * DrivingWorld::kStep, PlayerCarReset::kStallTime + 1.0f);
    const int i = player->GetCurrentTarget();
    EXPECT_LT(Quaternion::Angle(player->transform()->rotation(), world.track->GetTrackSectionRotation(i)), 2.0f);
    EXPECT_LT(player->rigidBody->velocity().magnitude(), 0.5f);
    const RoadPlace place = PlaceOf(world, player->transform()->position());
    EXPECT_GE(place.section, 0);
    EXPECT_GT(place.across, 0.05f);
    EXPECT_LT(place.across, 0.95f);
    // Fed as a player on the road, it sets off again and is not reset a second time.
    PlayerControlInputs controls;
    for (int step = 0; step < 150; ++step) {
      PlayerCarController::UpdateVehicleFeed({player->carController}, controls);
      world.Step();
    }
    EXPECT_GT(player->carController->speed(), 20.0f);
    EXPECT_EQ(reset->resets, 1);
  }
}

TEST(PlayerReset, NothingIsResetInTheFirstSecondsOfTheRaceNorOutsideTheDrive) {
  struct Case {
    RaceSequence state;
    float raceTimer;
  };
  for (const Case c : {Case{RaceSequence::DRIVE, 2.0f}, Case{RaceSequence::RESULTS, 30.0f}}) {
    DrivingWorld world;
    PlayerCarController* player = world.MakePlayer(30, 0);
    auto* reset = player->gameObject()->AddComponent<PlayerCarReset>();
    world.Step(25);
    world.Drive();
    world.sequence->current(c.state);
    player->ActivateRecoveryMode(true);
    for (int step = 0; step < 200; ++step) {
      world.sequence->raceTimer = c.raceTimer;  // held there: the race clock does not run in the test
      world.Step();
    }
    EXPECT_EQ(reset->resets, 0) << static_cast<int>(c.state);
  }
}

// The wrong-way warning: after a second against the race, turned round or rolling back along the
// road; not for a car that only turns across a bend or creeps back slowly off a wall.
TEST(DrivingWarnings, WrongWayShowsAfterASecondAgainstTheRaceAndGoesWhenItEnds) {
  struct Case {
    const char* what;
    float turn;       // heading from the road, degrees
    float backwards;  // m/s along the road, backwards
    bool warned;
  };
  const Case cases[] = {{"turned round", 180, 0, true},   {"across the road", 70, 0, true},
                        {"reversing fast", 0, 5, true},   {"creeping back", 0, 1, false},
                        {"along the road", 0, -10, false}, {"turned a little", 40, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrivingWorld world;
    RacingHudDisplay* hud = world.MakeHud();
    Object* label = Object::Create("WrongWay");
    label->transform()->SetParent(hud->transform());
    hud->wrongWayLabel = label->AddComponent<Text>();
    label->SetActive(false);
    engine::LogCapture log;
    PlayerCarController* player = world.MakePlayer(40, 0);
    auto* warnings = player->gameObject()->AddComponent<DrivingWarnings>();
    world.Drive();
    world.Place(player->gameObject(), 40, 41, 0.5f, 0, c.turn);
    auto* body = player->rigidBody;
    Vector3 look = world.track->GetInterface(41)->look();
    look.y = 0;
    body->SetIsKinematic(false);
    body->SetUseGravity(false);
    auto hold = [&] {
      world.Place(player->gameObject(), 40, 41, 0.5f, 0, c.turn);
      body->SetIsKinematic(false);
      body->SetVelocity(-look.normalized() * c.backwards);
    };
    for (int step = 0; step < 40; ++step) {  // 0.8 s: not yet
      hold();
      world.Step();
    }
    EXPECT_FALSE(label->activeSelf());
    for (int step = 0; step < 15; ++step) {
      hold();
      world.Step();
    }
    EXPECT_EQ(label->activeSelf(), c.warned);
    EXPECT_EQ(warnings->wrongWayShown(), c.warned);
    EXPECT_EQ(log.Count("Wrong way warning shown"), c.warned ? 1 : 0);
  }
}

TEST(DrivingWarnings, ADeliveryWarnsOfHeavyDamageOtherChallengesDoNot) {
  struct Case {
    ChallengeType type;
    float damage;
    bool warned;
  };
  for (const Case c : {Case{ChallengeType::DELIVERY, 29.5f, false}, Case{ChallengeType::DELIVERY, 30.5f, true},
                       Case{ChallengeType::DELIVERY, 49, true}, Case{ChallengeType::RACE, 49, false}}) {
    DrivingWorld world("Circuit_ManagerA", c.type);
    RacingHudDisplay* hud = world.MakeHud();
    Object* label = Object::Create("DamageWarning");
    label->transform()->SetParent(hud->transform());
    hud->damageWarningLabel = label->AddComponent<Text>();
    label->SetActive(false);
    PlayerCarController* player = world.MakePlayer(40, 0);
    player->gameObject()->AddComponent<DrivingWarnings>();
    world.Drive();
    player->maxDamage = 50;
    player->damageTaken = c.damage;
    world.Step(2);
    EXPECT_EQ(label->activeSelf(), c.warned) << static_cast<int>(c.type) << " at " << c.damage;
  }
}

}  // namespace
}  // namespace game
