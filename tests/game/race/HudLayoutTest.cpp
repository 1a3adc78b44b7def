// The information lines laid out for each kind of challenge.
#include "tests/game/race/RaceTestWorld.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using namespace game::testing;

// One row of the layout table: the challenge to set up and the texts and clock line it must
// produce. With completed true the row stores an earlier result first, so the second line shows
// the best score in place of the objective.
struct Layout {
  ChallengeType type;
  bool completed;
  std::string first, firstInfo, second, secondInfo, third;
  int clockLine;  // 1 or 2; 0: the clock label is left as set
};

// Every row starts from a fresh world and HUD, so no text or label carries over from the challenge
// type before it.
TEST(HudLayout, EachChallengeTypeGetsItsLinesClockAndGapLine) {
  const Layout layouts[] = {
      {ChallengeType::RACE, false, L("RacingHUD.TopLeft.Position"), "2nd", L("RacingHUD.TopLeft.Time"), L("WIN"),
       L("RacingHUD.TopLeft.Gap"), 2},
      {ChallengeType::TIME_ATTACK, false, L("RacingHUD.TopLeft.Time"), "", L("RacingHUD.TopLeft.Objective"), "1:40.00",
       L("RacingHUD.TopLeft.Gap"), 1},
      {ChallengeType::DELIVERY, true, L("RacingHUD.TopLeft.Time"), "", L("RacingHUD.TopLeft.Best"), "1:25.50",
       L("RacingHUD.TopLeft.Gap"), 1},
      {ChallengeType::TOP_SPEED, false, L("RacingHUD.TopLeft.YourSpeed"), "", L("RacingHUD.TopLeft.Objective"),
       "100 KMH", L("RacingHUD.TopLeft.Distance"), 0},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(static_cast<int>(layout.type));
    RaceTestWorld world;
    world.garage.challenge.type = layout.type;
    // The same 100 is read by type: as seconds it becomes "1:40.00" for TIME_ATTACK, as a speed
    // "100 KMH" for TOP_SPEED.
    world.garage.challenge.targetScore = 100;
    if (layout.completed) {
      world.progress.completed.insert(world.garage.challenge.name);
      // 85.5 s is one minute and 25.5 s, hence "1:25.50" on the delivery's second line. The score
      // is stored under the challenge's name, the same key as the completed mark.
      world.progress.scores[world.garage.challenge.name] = 85.5f;
    }
    RacingHudDisplay* hud = MakeHud();
    // Cleared first, so the check against thirdLine below can only pass if the layout itself names
    // the gap line.
    hud->GapTime = nullptr;
    // A label apart from the three lines: TOP_SPEED must leave the clock on it, and the other
    // types must move the clock away from it.
    Text* editorClock = Widget<Text>(hud->gameObject(), "Clock");
    hud->TimerLabel = editorClock;
    hud->SetChallengeSpecificHUD();
    EXPECT_EQ(hud->firstLine->Title->text, layout.first);
    EXPECT_EQ(hud->firstLine->Info->text, layout.firstInfo);
    EXPECT_EQ(hud->secondLine->Title->text, layout.second);
    EXPECT_EQ(hud->secondLine->Info->text, layout.secondInfo);
    EXPECT_EQ(hud->thirdLine->Title->text, layout.third);
    EXPECT_EQ(hud->GapTime, hud->thirdLine);
    Text* clock = layout.clockLine == 1 ? hud->firstLine->Info.get()
                  : layout.clockLine == 2 ? hud->secondLine->Info.get()
                                          : editorClock;
    EXPECT_EQ(hud->TimerLabel.get(), clock);
  }
}

TEST(HudLayout, SwitchingTheHudOnLaysOutTheLines) {
  RaceTestWorld world;
  world.garage.challenge.type = ChallengeType::RACE;
  RacingHudDisplay* hud = MakeHud();
  // Going off first makes the next call a real switch-on; nothing here calls
  // SetChallengeSpecificHUD directly.
  hud->gameObject()->SetActive(false);
  hud->gameObject()->SetActive(true);
  EXPECT_EQ(hud->firstLine->Title->text, L("RacingHUD.TopLeft.Position"));
  EXPECT_EQ(hud->thirdLine->Title->text, L("RacingHUD.TopLeft.Gap"));
}

TEST(HudLayout, ATestDriveKeepsItsLinesAndHasNoGapLine) {
  RaceTestWorld world;
  world.garage.challenge.type = ChallengeType::TEST_DRIVE;
  RacingHudDisplay* hud = MakeHud();
  hud->GapTime = nullptr;
  // A marker text: it survives only if the layout writes no title for a TEST_DRIVE.
  hud->firstLine->Title->text = "as authored";
  hud->SetChallengeSpecificHUD();
  EXPECT_EQ(hud->firstLine->Title->text, "as authored");
  EXPECT_FALSE(hud->GapTime);
}

// The scene (or the layout of an earlier challenge) may have named a gap line: a TEST_DRIVE drops it,
// so the race's passages write no "- 0.00" on the third line.
TEST(HudLayout, ATestDriveDropsAGapLineSetBeforeTheLayout) {
  RaceTestWorld world;
  world.garage.challenge.type = ChallengeType::TEST_DRIVE;
  RacingHudDisplay* hud = MakeHud();
  hud->GapTime = hud->thirdLine;
  // Emptied so that anything the passages write on the line shows up in the last check.
  hud->thirdLine->Info->text = "";
  hud->SetChallengeSpecificHUD();
  EXPECT_FALSE(hud->GapTime);
  RaceSequenceManager* sequence = world.MakeSequence();
  sequence->InitializeTimeGaps(8);
  sequence->current(RaceSequence::DRIVE);
  sequence->raceTimer = 10;
  // Both passages happen with raceTimer at 10, so the gap between them is zero, which a remaining
  // gap line would show as "- 0.00".
  sequence->PassInterface(true, 3, 0);
  sequence->PassInterface(false, 3, 0);
  EXPECT_EQ(hud->thirdLine->Info->text, "");
}

}  // namespace
}  // namespace game
