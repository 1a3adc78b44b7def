// The rest of the racing HUD's refresh: engine speed and gear, the countdown number and its "GO !!",
// the panels that belong to one challenge type or one race state, and the hint to brake for reversing.
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "tests/game/race/RaceTestWorld.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using namespace game::testing;

bool Shown(const Ref<Text>& label) { return label->gameObject()->activeSelf(); }

TEST(HudDashboard, GearReadsNeutralWhileChangingAndCountsForwardGearsFromOne) {
  struct Case {
    int direction, gear;
    bool changing;
    const char* shown;
  } cases[] = {
      {0, 0, false, "N"}, {0, 3, false, "N"},  // a held car is in neutral whatever gear it left
      {1, 0, false, "1"}, {1, 4, false, "5"}, {1, 2, true, "N"},
      {-1, 0, false, "R"}, {-1, 0, true, "N"},  // engaging reverse is a change too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "direction " << c.direction << " gear " << c.gear << " changing " << c.changing);
    EXPECT_EQ(RacingHudDisplay::GearText(c.direction, c.gear, c.changing), c.shown);
  }
}

TEST(HudDashboard, EngineSpeedIsShownInWholeRevolutions) {
  struct Case {
    float rpm;
    const char* shown;
  } cases[] = {{0, "0 RPM"}, {799.4f, "799 RPM"}, {3249.6f, "3250 RPM"}, {7000, "7000 RPM"}};
  for (const Case& c : cases) EXPECT_EQ(RacingHudDisplay::RpmText(c.rpm), c.shown) << c.rpm;
}

TEST(HudDashboard, CountdownShowsTheSecondsLeftRoundedUp) {
  struct Case {
    float left;
    const char* shown;
  } cases[] = {{5, "5"}, {3.0f, "3"}, {2.01f, "3"}, {2.0f, "2"}, {0.5f, "1"}, {0.001f, "1"}};
  for (const Case& c : cases) EXPECT_EQ(RacingHudDisplay::CountdownText(c.left), c.shown) << c.left;
}

// A race HUD with every optional dashboard widget, over the player's car, with a race sequence.
struct DashboardWorld : RaceTestWorld {
  DashboardWorld() {
    hud = MakeHud();
    Object* root = hud->gameObject();
    hud->GearLabel = Widget<Text>(root, "GearLabel");
    hud->RPMLabel = Widget<Text>(root, "RPMLabel");
    hud->CountdownLabel = Widget<Text>(root, "CountdownLabel");
    hud->CountdownLabel->gameObject()->SetActive(false);
    hud->brakeToReverseLabel = Widget<Text>(root, "BrakeToReverseLabel");
    hud->brakeToReverseLabel->gameObject()->SetActive(false);
    Object* gaugeFrame = Object::Create("DamageGaugeFrame");
    gaugeFrame->transform()->SetParent(root->transform());
    hud->DamageGauge = Widget<Image>(gaugeFrame, "DamageGauge");
    car = MakeCar("PlayerCar");
    VehicleSceneManager::Instance().RegisterPlayerVehicle(car);
    sequence = MakeSequence();
  }
  RacingHudDisplay* hud = nullptr;
  VehiclePhysics* car = nullptr;
  RaceSequenceManager* sequence = nullptr;
};

TEST(HudDashboard, RefreshShowsTheCarsGearAndEngineSpeed) {
  DashboardWorld world;
  world.hud->RPMLabel->text = world.hud->GearLabel->text = "stale";
  world.Frames(1);
  EXPECT_EQ(world.hud->GearLabel->text, "N");  // the race holds the cars before the start
  EXPECT_EQ(world.hud->RPMLabel->text, "0 RPM");
  world.sequence->ActivateAllCars();
  world.Frames(1);
  EXPECT_EQ(world.hud->GearLabel->text, "1");  // let go: first gear
}

TEST(HudDashboard, OptionalWidgetsMayBeMissing) {
  DashboardWorld world;
  world.hud->GearLabel = nullptr;
  world.hud->RPMLabel = nullptr;
  world.hud->CountdownLabel = nullptr;
  world.hud->brakeToReverseLabel = nullptr;
  world.hud->DamageGauge = nullptr;
  world.sequence->current(RaceSequence::COUNTDOWN);
  world.Frames(2);
  world.sequence->current(RaceSequence::DRIVE);
  world.Frames(12);
  EXPECT_EQ(world.sequence->current(), RaceSequence::DRIVE);
  EXPECT_FALSE(world.hud->resultsPanel->gameObject()->activeSelf());
}

TEST(HudDashboard, CountdownCountsDownThenSaysGoForOneSecond) {
  DashboardWorld world;
  world.sequence->timeBeforeEventStart = 2.01f;
  world.sequence->current(RaceSequence::COUNTDOWN);
  const Ref<Text>& label = world.hud->CountdownLabel;
  world.Frames(1);  // 1.885 s left
  EXPECT_TRUE(Shown(label));
  EXPECT_EQ(label->text, "2");
  world.Frames(8);  // 0.885 s left
  EXPECT_EQ(label->text, "1");
  world.Frames(8);  // the countdown ran out in this frame: the race is on
  ASSERT_EQ(world.sequence->current(), RaceSequence::DRIVE);
  EXPECT_TRUE(Shown(label));
  EXPECT_EQ(label->text, "GO !!");
  // Later ticks neither push the hide back nor bring the label back.
  world.Frames(7);
  EXPECT_TRUE(Shown(label)) << "hidden before the second was up";
  world.Frames(2);
  EXPECT_FALSE(Shown(label)) << "the hide kept being put off";
  world.Frames(16);
  EXPECT_FALSE(Shown(label));
  EXPECT_EQ(world.sequence->current(), RaceSequence::DRIVE);
}

TEST(HudDashboard, DamageGaugeBelongsToDeliveriesAndResultsToTheResults) {
  for (ChallengeType type : {ChallengeType::DELIVERY, ChallengeType::TIME_ATTACK}) {
    SCOPED_TRACE(ChallengeTypeName(type));
    DashboardWorld world;
    world.garage.challenge.type = type;
    Object* gaugeFrame = world.hud->DamageGauge->transform()->parent()->gameObject();
    Object* results = world.hud->resultsPanel->gameObject();
    results->SetActive(true);
    world.sequence->current(RaceSequence::DRIVE);
    world.Frames(1);
    EXPECT_EQ(gaugeFrame->activeSelf(), type == ChallengeType::DELIVERY);
    EXPECT_TRUE(world.hud->gameObject()->activeSelf());
    EXPECT_FALSE(results->activeSelf());
    world.sequence->GoToNext();
    world.Frames(1);
    EXPECT_TRUE(results->activeSelf());
  }
}

TEST(HudDashboard, AGaugeStraightOnTheHudHidesItselfNotTheHud) {
  DashboardWorld world;
  world.garage.challenge.type = ChallengeType::RACE;
  world.hud->DamageGauge = Widget<Image>(world.hud->gameObject(), "LooseGauge");
  world.sequence->current(RaceSequence::DRIVE);
  world.Frames(1);
  EXPECT_TRUE(world.hud->gameObject()->activeSelf());
  EXPECT_FALSE(world.hud->DamageGauge->gameObject()->activeSelf());
}

constexpr float kTick = 0.125f;

// Blocked in first gear while driving: the hint shows once more than half a second has gone by.
TEST(HudDashboard, ReverseHintShowsAfterHalfASecondBlocked) {
  DashboardWorld world;
  RacingHudDisplay& hud = *world.hud;
  for (int i = 0; i < 4; ++i) hud.RefreshReverseHint(RaceSequence::DRIVE, 1, 0.0f, kTick);
  EXPECT_FALSE(Shown(hud.brakeToReverseLabel)) << "0.5 s is not over half a second";
  // Moving a little in between (or rolling back slowly) does not start the count again.
  hud.RefreshReverseHint(RaceSequence::DRIVE, 1, 6.0f, kTick);
  hud.RefreshReverseHint(RaceSequence::DRIVE, 1, -3.0f, kTick);
  EXPECT_TRUE(Shown(hud.brakeToReverseLabel));
}

TEST(HudDashboard, ReverseHintDoesNotCountWhileTheCarIsNotStuck) {
  struct Case {
    const char* what;
    RaceSequence state;
    int direction;
    float speed;
    bool countdownShown;
  } cases[] = {
      {"counting down", RaceSequence::COUNTDOWN, 1, 0, false},
      {"GO still up", RaceSequence::DRIVE, 1, 0, true},
      {"at 5 km/h", RaceSequence::DRIVE, 1, 5.0f, false},
      {"reversing", RaceSequence::DRIVE, -1, 0, false},
      {"neutral", RaceSequence::DRIVE, 0, 0, false},
      {"results", RaceSequence::RESULTS, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DashboardWorld world;
    RacingHudDisplay& hud = *world.hud;
    hud.CountdownLabel->gameObject()->SetActive(c.countdownShown);
    for (int i = 0; i < 16; ++i) hud.RefreshReverseHint(c.state, c.direction, c.speed, kTick);
    EXPECT_FALSE(Shown(hud.brakeToReverseLabel));
    EXPECT_EQ(hud.blockedTime(), 0);
  }
}

TEST(HudDashboard, ReverseHintGoesAsSoonAsTheCarIsFreeAndCountsAgainFromZero) {
  struct Case {
    const char* what;
    RaceSequence state;
    int direction;
    float speed;
    bool countdownShown;
    bool staysShown;
  } cases[] = {
      {"still stuck", RaceSequence::DRIVE, 1, 4.9f, false, true},
      {"exactly 5 km/h", RaceSequence::DRIVE, 1, 5.0f, false, true},
      {"over 5 km/h", RaceSequence::DRIVE, 1, 5.1f, false, false},
      {"fast backwards", RaceSequence::DRIVE, 1, -8.0f, false, false},
      {"reverse engaged", RaceSequence::DRIVE, -1, 0, false, false},
      {"neutral", RaceSequence::DRIVE, 0, 0, false, false},
      {"countdown back", RaceSequence::DRIVE, 1, 0, true, false},
      {"race over", RaceSequence::RESULTS, 1, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DashboardWorld world;
    RacingHudDisplay& hud = *world.hud;
    for (int i = 0; i < 5; ++i) hud.RefreshReverseHint(RaceSequence::DRIVE, 1, 0, kTick);
    ASSERT_TRUE(Shown(hud.brakeToReverseLabel));
    hud.CountdownLabel->gameObject()->SetActive(c.countdownShown);
    hud.RefreshReverseHint(c.state, c.direction, c.speed, kTick);
    EXPECT_EQ(Shown(hud.brakeToReverseLabel), c.staysShown);
    if (c.staysShown) continue;
    EXPECT_EQ(hud.blockedTime(), 0);
    // Stuck again: another full half second before it comes back.
    hud.CountdownLabel->gameObject()->SetActive(false);
    for (int i = 0; i < 4; ++i) hud.RefreshReverseHint(RaceSequence::DRIVE, 1, 0, kTick);
    EXPECT_FALSE(Shown(hud.brakeToReverseLabel));
    hud.RefreshReverseHint(RaceSequence::DRIVE, 1, 0, kTick);
    EXPECT_TRUE(Shown(hud.brakeToReverseLabel));
  }
}

// The refresh feeds the rule from the player's car and the frame time.
TEST(HudDashboard, RefreshShowsTheReverseHintForAStuckPlayerAndDropsItWhenTheCarMoves) {
  DashboardWorld world;
  world.sequence->countdownTimer = 0;  // the countdown is over: no "GO !!" in the way
  world.sequence->current(RaceSequence::DRIVE);
  world.Frames(4);
  EXPECT_FALSE(Shown(world.hud->brakeToReverseLabel));
  world.Frames(1);
  EXPECT_TRUE(Shown(world.hud->brakeToReverseLabel));
  world.car->rigidbody()->SetVelocity(world.car->transform()->forward() * (20 / 3.6f));
  world.Frames(1);
  EXPECT_FALSE(Shown(world.hud->brakeToReverseLabel));
}

}  // namespace
}  // namespace game
