// The speedometer of the racing HUD: the displayed speed from the player's car, its digits, and the
// top-speed line.
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "tests/game/race/RaceTestWorld.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using namespace game::testing;

TEST(HudSpeed, DisplayedSpeedScalesTheCarsSpeedByFactorRoadAndUnits) {
  struct Case {
    float vehicle, faking, road;
    SpeedUnit units;
    float shown;
  } cases[] = {
      {100, 1, 1, SpeedUnit::KMH, 100},   {100, 1, 1.1f, SpeedUnit::KMH, 110}, {100, 1, 1, SpeedUnit::MPH, 62},
      {100, 1.2f, 1.1f, SpeedUnit::KMH, 132}, {100, 1, 1.1f, SpeedUnit::MPH, 68.2f},
      {-30, 1, 1, SpeedUnit::KMH, 30},    // reversing: the dial shows how fast, not which way
      {0, 1, 1.1f, SpeedUnit::KMH, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.vehicle << " km/h x" << c.faking << " x" << c.road);
    EXPECT_NEAR(RacingHudDisplay::DisplaySpeedFor(c.vehicle, c.faking, c.road, c.units), c.shown, 1e-3f);
  }
}

TEST(HudSpeed, DigitsShowOnesTensHundredsWithoutLeadingZeros) {
  struct Case {
    float speed;
    std::vector<std::string> digits;  // ones first
  } cases[] = {
      {187.6f, {"7", "8", "1"}}, {7.9f, {"7", "", ""}}, {0, {"0", "", ""}}, {200, {"0", "0", "2"}},
      {99.99f, {"9", "9", ""}},  {1234, {"4", "3", "2"}},  // a speed past the dial keeps its lower digits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    for (int p = 0; p < static_cast<int>(c.digits.size()); ++p) {
      EXPECT_EQ(RacingHudDisplay::SpeedDigit(c.speed, p), c.digits[p]) << "digit " << p;
    }
  }
}

TEST(HudSpeed, OnlyRoadScenesReadFaster) {
  EXPECT_FLOAT_EQ(RacingHudDisplay::RoadMultiplierFor("Coast_Road_new"), 1.1f);
  EXPECT_FLOAT_EQ(RacingHudDisplay::RoadMultiplierFor("Race_Circuit"), 1.0f);
  EXPECT_FLOAT_EQ(RacingHudDisplay::RoadMultiplierFor(""), 1.0f);
}

// A HUD with three speed digits over a player's car going `kmh` forward.
struct SpeedWorld : RaceTestWorld {
  SpeedWorld(ChallengeType type, const std::string& scene, float kmh) {
    garage.challenge.type = type;
    garage.challenge.sceneName = scene;
    hud = MakeHud();
    for (int p = 0; p < 3; ++p) hud->KMHLabel.push_back(Widget<Text>(hud->gameObject(), "Digit" + std::to_string(p)));
    hud->KMHFaking = 1;
    car = MakeCar("PlayerCar");
    car->rigidbody()->SetVelocity(car->transform()->forward() * (kmh / 3.6f));
  }
  std::string Digits() const {
    return hud->KMHLabel[2]->text + "|" + hud->KMHLabel[1]->text + "|" + hud->KMHLabel[0]->text;
  }
  RacingHudDisplay* hud = nullptr;
  VehiclePhysics* car = nullptr;
};

TEST(HudSpeed, RefreshShowsThePlayersSpeedOnTheCoastRoadWithItsMultiplier) {
  SpeedWorld world(ChallengeType::TOP_SPEED, "Coast_Road_new", 100);
  world.hud->firstLine->Info->text = "";
  VehicleSceneManager::Instance().RegisterPlayerVehicle(world.car);
  world.Frames(2);
  EXPECT_NEAR(world.hud->displaySpeed, 110, 0.01f);
  EXPECT_EQ(world.Digits(), "1|1|0");
  EXPECT_EQ(world.hud->firstLine->Info->text, "110");  // the top-speed run's own speed line

  // It follows the car: slowing to 7.5 km/h shows a single digit.
  world.car->rigidbody()->SetVelocity(world.car->transform()->forward() * (7.5f / 3.6f));
  world.Frames(1);
  EXPECT_NEAR(world.hud->displaySpeed, 8.25f, 0.01f);
  EXPECT_EQ(world.Digits(), "||8");
  EXPECT_EQ(world.hud->firstLine->Info->text, "8");
}

TEST(HudSpeed, RefreshLeavesTheFirstLineOfOtherChallengesAndWaitsForACar) {
  SpeedWorld world(ChallengeType::TIME_ATTACK, "Race_Circuit", 100);
  world.hud->firstLine->Info->text = "0:12.34";
  world.Frames(2);  // no player vehicle yet: nothing to show
  EXPECT_EQ(world.hud->displaySpeed, 0);
  EXPECT_EQ(world.Digits(), "||");
  VehicleSceneManager::Instance().RegisterPlayerVehicle(world.car);
  world.Frames(1);
  EXPECT_NEAR(world.hud->displaySpeed, 100, 0.01f);
  EXPECT_EQ(world.Digits(), "1|0|0");
  EXPECT_EQ(world.hud->firstLine->Info->text, "0:12.34");
}

TEST(HudSpeed, NoSpeedIsComputedWithoutDigitsOrAFactor) {
  for (bool digits : {false, true}) {
    SCOPED_TRACE(digits);
    SpeedWorld world(ChallengeType::TOP_SPEED, "Race_Circuit", 150);
    if (!digits) world.hud->KMHLabel.clear();
    else world.hud->KMHFaking = 0;
    VehicleSceneManager::Instance().RegisterPlayerVehicle(world.car);
    world.Frames(2);
    EXPECT_EQ(world.hud->displaySpeed, 0);
  }
}

}  // namespace
}  // namespace game
