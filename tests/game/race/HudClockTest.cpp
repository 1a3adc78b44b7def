// The racing HUD's race clock: the line that carries it shows the clock in DRIVE only, so what the
// layout first put there (a RACE's "WIN") never shows before the race is over.
#include "engine/vehicle/VehicleSceneManager.h"
#include "tests/game/race/RaceTestWorld.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using namespace game::testing;

struct ClockCase {
  ChallengeType type;
  Ref<TopLeftBlockLine> RacingHudDisplay::*line;  // the line whose info carries the clock
};

TEST(HudClock, TheClockLineShowsTheRaceTimeOnlyWhileDriving) {
  for (const ClockCase& c : {ClockCase{ChallengeType::RACE, &RacingHudDisplay::secondLine},
                             ClockCase{ChallengeType::TIME_ATTACK, &RacingHudDisplay::firstLine}}) {
    SCOPED_TRACE(ChallengeTypeName(c.type));
    RaceTestWorld world;
    world.garage.challenge.type = c.type;
    world.garage.challenge.targetScore = 90;
    RacingHudDisplay* hud = MakeHud();
    hud->SetChallengeSpecificHUD();  // as when the built HUD is switched on
    Text* clock = ((*hud).*(c.line))->Info.get();
    ASSERT_EQ(hud->TimerLabel.get(), clock);
    VehicleSceneManager::Instance().RegisterPlayerVehicle(world.MakeCar("PlayerCar"));
    RaceSequenceManager* sequence = world.MakeSequence();

    sequence->current(RaceSequence::COUNTDOWN);
    world.Frames(2);
    EXPECT_FALSE(clock->gameObject()->activeSelf()) << clock->text;

    sequence->current(RaceSequence::DRIVE);
    world.Frames(12);  // 1.5 s of race time
    EXPECT_TRUE(clock->gameObject()->activeSelf());
    EXPECT_EQ(clock->text, "0:01.50");

    sequence->GoToNext();  // the results show the time themselves
    world.Frames(1);
    EXPECT_FALSE(clock->gameObject()->activeSelf());
  }
}

}  // namespace
}  // namespace game
