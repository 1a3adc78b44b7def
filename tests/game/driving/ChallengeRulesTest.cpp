// Checkpoints, laps, the finish and the victory rule of each challenge type, with the drivers on the
// committed circuit: a RACE lost to an opponent that really drove its lap, a DELIVERY wrecked by hits,
// a TOP_SPEED run too slow at the finish.
#include "DrivingWorld.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "game/driving/LapRules.h"
#include "game/driving/TestChallenge.h"
#include "game/race/ChallengeManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

using testing::DrivingWorld;

// Checks how a challenge ends and who wins it, first as a table of facts given to
// LapRules::IsVictory, then in a DrivingWorld with real controllers. A world test sets the
// challenge's laps, end interface and target before making the cars, calls Drive(), and then
// either lets the AI drive or moves the player's car along the track with March(). The outcome is
// read from the race sequence: its phase goes from DRIVE to RESULTS, and playerVictory holds the
// verdict. Collisions are mostly raised straight on the scene manager's event.
TEST(VictoryRule, EachChallengeTypeHasItsOwn) {
  struct Case {
    ChallengeType type;
    float raceTimer, opponentTimer, displaySpeed, target, damage;
    bool victory;
  };
  // An opponent timer of 0 means that no rival has arrived, so 60 against 0 wins and 60 against 57
  // loses. Reaching the target exactly is enough for time and speed. A delivery needs both
  // conditions: time within the target and damage below 50.
  const Case cases[] = {
      {ChallengeType::RACE, 60, 0, 0, 0, 0, true},          {ChallengeType::RACE, 60, 57, 0, 0, 0, false},
      {ChallengeType::TIME_ATTACK, 60, 0, 0, 60, 0, true},  {ChallengeType::TIME_ATTACK, 60.01f, 0, 0, 60, 0, false},
      {ChallengeType::TOP_SPEED, 9, 0, 200, 200, 0, true},  {ChallengeType::TOP_SPEED, 9, 0, 199.9f, 200, 0, false},
      {ChallengeType::DELIVERY, 100, 0, 0, 120, 49, true},  {ChallengeType::DELIVERY, 100, 0, 0, 120, 50, false},
      {ChallengeType::DELIVERY, 121, 0, 0, 120, 0, false},  {ChallengeType::TEST_DRIVE, 999, 5, 0, 0, 99, true},
  };
  for (const Case& c : cases) {
    LapRules::VictoryFacts facts;
    facts.raceTimer = c.raceTimer;
    facts.opponentTimer = c.opponentTimer;
    facts.displaySpeed = c.displaySpeed;
    facts.targetScore = c.target;
    facts.damageTaken = c.damage;
    EXPECT_EQ(LapRules::IsVictory(c.type, facts), c.victory) << static_cast<int>(c.type) << " " << c.raceTimer;
  }
}

// Moves the car forward section by section from interface `from` to `to`, a step each.
void March(DrivingWorld& world, Object* car, int from, int to) {
  // Each round advances one interface and puts the car half way into the section before it, so no
  // crossing is skipped. The walk only goes forward and wraps at the end of the track: from n - 1
  // to 5 it visits 0, 1, 2, 3, 4 and 5. With equal ends it does nothing; it does not drive a full
  // lap.
  for (int i = from; i != to;) {
    i = world.Next(i);
    world.Place(car, world.Prev(i), i, 0.5f);
    world.Step();
  }
}

TEST(Finish, AOneLapRaceEndsAtTheFirstCrossingOfTheStartAfterHalfWayNotAtTheStart) {
  DrivingWorld world;
  world.garage.challenge.lapNumber = 1;
  world.MakeHud();
  PlayerCarController* player = world.MakePlayer(0, 0);
  Object* car = player->gameObject();
  const int n = world.track->GetInterfaceCount();
  world.Place(car, n - 1, 0, 0.2f);  // just behind the start
  world.Step();
  // Called again once the car stands in its new place, so that the controller takes its first
  // target from there: interface 0, the start itself.
  player->Start();
  ASSERT_EQ(player->GetCurrentTarget(), 0);
  world.Drive();
  // Crosses the start right away. The car has not been half way round yet, so this crossing must
  // not count as the finish.
  March(world, car, n - 1, 5);
  EXPECT_EQ(world.sequence->current(), RaceSequence::DRIVE);
  March(world, car, 5, n - 1);
  EXPECT_EQ(world.sequence->current(), RaceSequence::DRIVE);
  EXPECT_TRUE(player->autoGas);
  // A single section, but now with half the track behind the car, so the same crossing ends the
  // race.
  March(world, car, n - 1, 0);
  EXPECT_EQ(world.sequence->current(), RaceSequence::RESULTS);
  // No opponent was made, so there is no rival's time to lose against.
  EXPECT_TRUE(world.sequence->playerVictory);
  EXPECT_FALSE(player->autoGas);
}

TEST(Finish, ATestDriveWithoutAnEndNeverFinishes) {
  DrivingWorld world(std::string("Circuit_ManagerA"), ChallengeType::TEST_DRIVE);
  // No end interface and no laps: neither way of finishing is configured.
  world.garage.challenge.endChallengeInterface = -1;
  world.garage.challenge.lapNumber = 0;
  PlayerCarController* player = world.MakePlayer(0, 0);
  Object* car = player->gameObject();
  world.Place(car, 0, 1, 0.5f);
  world.Step();
  player->Start();
  world.Drive();
  const int n = world.track->GetInterfaceCount();
  March(world, car, 1, n - 1);
  // A separate call, because a march from 1 straight to 10 would stop after nine sections without
  // ever passing the start.
  March(world, car, n - 1, 10);
  // The lap is still counted even though it finishes nothing.
  EXPECT_EQ(player->lapCount, 1);
  EXPECT_EQ(world.sequence->current(), RaceSequence::DRIVE);
}

TEST(Finish, ARaceIsLostWhenTheOpponentDroveItsLapFirst) {
  DrivingWorld world;
  LogCapture log;
  world.garage.challenge.lapNumber = 1;
  world.MakeHud();
  AICarController* opponent = world.MakeOpponent(0, 1);
  PlayerCarController* player = world.MakePlayer(0, 0);
  Object* car = player->gameObject();
  const int n = world.track->GetInterfaceCount();
  world.Place(car, n - 3, n - 2, 0.5f);  // parked behind the start, out of the opponent's way
  world.Step(25);
  player->Start();
  world.Drive();
  int steps = 0;
  // The step limit turns an opponent that gets stuck into a failed assertion below instead of an
  // endless loop.
  while (!opponent->hasArrived && steps < 200 * 50) {
    world.Step();
    ++steps;
  }
  ASSERT_TRUE(opponent->hasArrived) << "the opponent did not finish its lap";
  EXPECT_EQ(opponent->lapCount, 1);
  EXPECT_TRUE(log.Contains(fmt::format("Opponent arrived with timer : {}", world.sequence->opponentTimer)));
  EXPECT_GT(world.sequence->opponentTimer, 30.0f);
  EXPECT_EQ(world.sequence->current(), RaceSequence::DRIVE);  // the opponent's finish ends nothing
  // The arrived opponent brakes to a halt and reports nothing more.
  const int reportedTarget = opponent->GetCurrentTarget();
  world.Seconds(4);
  EXPECT_EQ(opponent->carController->brakeInput, 1.0f);
  EXPECT_LT(std::fabs(opponent->carController->speed()), 5.0f);
  EXPECT_TRUE(player->carController->allowAutoReverse) << "the player races on with auto-reverse";
  EXPECT_EQ(opponent->carController->gearDirection(), 1) << "held on its brakes, it does not reverse";
  // The car may roll over one more interface while it brakes, but no further.
  EXPECT_LE(std::abs(opponent->GetCurrentTarget() - reportedTarget), 1);

  // The player starts behind the line, so going straight to 0 would be two sections and no lap.
  // The first march crosses the start and passes half way; the second then reaches the line as a
  // real finish.
  March(world, car, n - 2, n / 2 + 1);
  March(world, car, n / 2 + 1, 0);
  EXPECT_EQ(world.sequence->current(), RaceSequence::RESULTS);
  EXPECT_FALSE(world.sequence->playerVictory);
}

TEST(Finish, TheAIDrivingThePlayersOwnCarIsNoRival) {
  DrivingWorld world;
  LogCapture log;
  world.garage.challenge.lapNumber = 1;
  AICarController* ai = world.MakeOpponent(0, 0);  // the player's car, driven by the AI
  // Registering the vehicle as the player's is what sets this car apart from a rival, although an
  // AI controller drives it.
  VehicleSceneManager::Instance().RegisterPlayerVehicle(ai->carController);
  world.Step(25);
  world.Drive();
  for (int steps = 0; !ai->hasArrived && steps < 200 * 50; ++steps) world.Step();
  ASSERT_TRUE(ai->hasArrived);
  int arrivals = 0;
  // rfind with position 0 matches only at the beginning of the line, and the true or false result
  // is added as 1 or 0.
  for (const std::string& line : log.Texts()) arrivals += line.rfind("Opponent arrived with timer : ", 0) == 0;
  EXPECT_EQ(arrivals, 1);
  // The arrival is logged once, yet the timer has to stay at 0, the value that the victory rule
  // reads as no rival having arrived.
  EXPECT_EQ(world.sequence->opponentTimer, 0.0f) << "the player's own finish taken for the rival's";
}

// A hit on the player's body along the contact normal at `speed` m/s.
Collision Hit(VehiclePhysics* car, float speed) {
  Collision c;
  // The velocity lies entirely along the contact normal, so the full speed counts as impact and a
  // hit at 9 m/s adds 9 damage.
  c.relativeVelocity = Vector3(0, 0, -speed);
  ContactPoint p;
  p.normal = Vector3(0, 0, -1);
  // Damage is taken only when the body's own box was touched, so the contact has to name it.
  p.thisCollider = car->GetComponent<BoxCollider>();
  c.contacts.push_back(p);
  return c;
}

TEST(Delivery, HitsCountAtMostEveryOneAndAHalfSecondsAndTheSixthWrecksTheCar) {
  DrivingWorld world(std::string("Circuit_ManagerA"), ChallengeType::DELIVERY);
  world.garage.challenge.endChallengeInterface = 100;
  world.garage.challenge.lapNumber = 0;
  world.garage.challenge.targetScore = 500;
  RacingHudDisplay* hud = world.MakeHud();
  PlayerCarController* player = world.MakePlayer(3, 0);
  VehiclePhysics* vehicle = player->carController;
  // Hit() puts this collider into the contact; without it the hits below would not count as hits
  // on the body.
  ASSERT_NE(vehicle->GetComponent<BoxCollider>(), nullptr);
  world.Step(100);
  world.Drive();
  auto hit = [&](float speed) { VehicleSceneManager::Instance().onPlayerCollision.Invoke(vehicle, Hit(vehicle, speed)); };
  hit(9);
  EXPECT_NEAR(player->damageTaken, 9, 1e-4f);
  world.Seconds(1.0f);
  hit(9);  // 1.0 s later: ignored
  EXPECT_NEAR(player->damageTaken, 9, 1e-4f);
  // The loop index is the number of hits that counted, starting at the second because the one
  // after 1.0 s was ignored. Pauses of 1.6 s are just over the limit of 1.5 s, so the damage goes
  // 18, 27, 36, 45 and the race stays open.
  for (int i = 2; i <= 5; ++i) {
    world.Seconds(1.6f);
    hit(9);
    EXPECT_NEAR(player->damageTaken, 9.0f * i, 1e-3f);
    EXPECT_EQ(world.sequence->current(), RaceSequence::DRIVE);
  }
  // At 45 of 50 damage a tenth of the bar is left: 250 - 225 = 25.
  EXPECT_NEAR(hud->DamageGauge->rectTransform()->size().x, 250 - 250 * 45 / 50.0f, 1e-2f);
  EXPECT_NEAR(hud->DamageGauge->color.r, 1, 1e-4f);
  EXPECT_NEAR(hud->DamageGauge->color.g, 0.2f, 1e-4f);
  world.Seconds(1.6f);
  hit(9);  // 54 > 50
  EXPECT_EQ(world.sequence->current(), RaceSequence::RESULTS);
  // Only about nine seconds of the allowed 500 have passed, so the loss comes from the damage and
  // not from the time.
  EXPECT_FALSE(world.sequence->playerVictory);
}

TEST(Delivery, OnlyTheBodyTakesDamageAndOnlyInADelivery) {
  for (const ChallengeType type : {ChallengeType::DELIVERY, ChallengeType::RACE}) {
    DrivingWorld world(std::string("Circuit_ManagerA"), type);
    PlayerCarController* player = world.MakePlayer(3, 0);
    VehiclePhysics* vehicle = player->carController;
    world.Step(100);
    world.Drive();
    Collision wheelHit = Hit(vehicle, 9);
    wheelHit.contacts[0].thisCollider = nullptr;  // not the body's box
    VehicleSceneManager::Instance().onPlayerCollision.Invoke(vehicle, wheelHit);
    EXPECT_EQ(player->damageTaken, 0);
    // Waits out the pause between hits, so that a zero in the race can only come from the
    // challenge type and not from a hit being ignored as too early.
    world.Seconds(1.6f);
    VehicleSceneManager::Instance().onPlayerCollision.Invoke(vehicle, Hit(vehicle, 9));
    EXPECT_EQ(player->damageTaken, type == ChallengeType::DELIVERY ? 9 : 0);
  }
}

TEST(Delivery, DrivingIntoTheWallDamagesTheCar) {
  DrivingWorld world(std::string("Circuit_ManagerA"), ChallengeType::DELIVERY);
  world.garage.challenge.endChallengeInterface = 100;
  world.garage.challenge.lapNumber = 0;
  world.garage.challenge.targetScore = 500;
  PlayerCarController* player = world.MakePlayer(10, 0);
  Object* car = player->gameObject();
  // Multiplied from the left, the turn is about the world's vertical axis, and 70 degrees point
  // the car across the road at the wall.
  car->transform()->SetRotation(Quaternion::AngleAxis(-70, Vector3::up) * car->transform()->rotation());
  world.Step(50);
  world.Drive();
  VehiclePhysics* vehicle = player->carController;
  // Here the physics has to produce the contact by itself, unlike the hits raised by hand above.
  // The loop ends at the first damage or after 150 steps.
  for (int i = 0; i < 150 && player->damageTaken == 0; ++i) {
    vehicle->throttleInput = 1;
    vehicle->brakeInput = 0;
    vehicle->steerInput = 0;
    world.Step();
  }
  EXPECT_GT(player->damageTaken, 2.0f);
}

TEST(TopSpeed, TheRunIsLostAtOneTenthBelowTheTargetAndTheDistanceLineCountsDown) {
  for (const float shown : {199.9f, 200.0f}) {
    DrivingWorld world(std::string("Circuit_ManagerA"), ChallengeType::TOP_SPEED);
    world.garage.challenge.endChallengeInterface = 20;
    world.garage.challenge.lapNumber = 0;
    world.garage.challenge.targetScore = 200;
    RacingHudDisplay* hud = world.MakeHud();
    PlayerCarController* player = world.MakePlayer(0, 0);
    Object* car = player->gameObject();
    world.Place(car, 0, 1, 0.5f);
    world.Step();
    player->Start();
    world.Drive();
    March(world, car, 1, 5);
    // Interface 19 at z = 190 carries the end plane; the car is half way between interfaces 4 and 5.
    const float expected = std::fabs(world.track->GetInterface(19)->position().z - car->transform()->position().z);
    // The line shows the distance still to go to the end plane, to one decimal, and not a time.
    EXPECT_EQ(hud->GapTime->Info->text, fmt::format("{:.1f}m", expected));
    // The car has already passed interface 5, so a recorded time would have replaced the -1.
    EXPECT_EQ(world.sequence->timesAtInterfaces[5], -1.0f) << "no time gaps in a top-speed run";
    // The car is placed rather than driven, so its own speed says nothing here. The verdict uses
    // the speed shown on the display, which is set by hand before the car reaches the end
    // interface at 20.
    hud->displaySpeed = shown;
    March(world, car, 5, 20);
    EXPECT_EQ(world.sequence->current(), RaceSequence::RESULTS);
    EXPECT_EQ(world.sequence->playerVictory, shown >= 200.0f) << shown;
  }
}

TEST(TestChallengeProbe, KeepsTheTopSpeedAndReportsIt) {
  DrivingWorld world;
  LogCapture log;
  Object* car = world.MakeCar("Car", 2, 0);
  auto* probe = car->AddComponent<TestChallenge>();
  probe->inputs = car->GetComponent<VehiclePhysics>();
  world.Step(25);
  // The vehicle takes the inputs below only while it may be controlled.
  probe->inputs->canBeControlled = true;
  float top = 0;
  // Full throttle for 150 steps, then 50 of braking: the final speed is below the peak, so a probe
  // that kept only the latest speed would fail.
  for (int i = 0; i < 200; ++i) {
    probe->inputs->throttleInput = i < 150 ? 1.0f : 0.0f;
    probe->inputs->brakeInput = i < 150 ? 0.0f : 1.0f;
    world.Step();
    top = std::max(top, probe->inputs->speed());
  }
  EXPECT_GT(top, 30.0f);
  // The peak is sampled here after each step on its own, and the probe must have arrived at the
  // same one.
  EXPECT_NEAR(probe->maxSpeed, top, 1e-3f);
  probe->End();
  EXPECT_TRUE(log.Contains(fmt::format("Challenge ended. Your top speed : {}", probe->maxSpeed)));
}

}  // namespace
}  // namespace game
