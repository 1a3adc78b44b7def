// The race and the screen fader: the fade-in of the countdown, the pause dim, the results fade and
// the one-time control-mode prompt, which waits for the fader to finish.
#include "tests/game/race/RaceTestWorld.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using namespace game::testing;

// Checks how the race manager uses a two-layer screen fader: the front layer uncovers the
// countdown, and the back layer dims for a pause and darkens for the results. SetUp lets the
// fader's start-up fade run out before it makes the manager, so each test begins with an idle
// fader. Frames last an eighth of a second, which is why alpha moves in steps of 0.125.
class RaceWithFader : public ::testing::Test {
 protected:
  void SetUp() override {
    fader = MakeFader();
    hud = MakeHud();
    world.Frames(20);  // the fader's own start-up fade is over
    sequence = world.MakeSequence();
  }

  RaceTestWorld world;
  FaderManager* fader = nullptr;
  RacingHudDisplay* hud = nullptr;
  RaceSequenceManager* sequence = nullptr;
};

// The layer stays opaque at first; after eight frames the fade has taken one step, to 0.875, and
// eight frames later the layer is hidden.
TEST_F(RaceWithFader, CountdownClearsTheFrontLayerAfterASecond) {
  sequence->current(RaceSequence::COUNTDOWN);
  EXPECT_TRUE(Shown(fader->fadeImageFront));
  EXPECT_EQ(fader->fadeImageFront->color.a, 1.0f);
  world.Frames(8);
  EXPECT_FLOAT_EQ(fader->fadeImageFront->color.a, 0.875f);
  world.Frames(8);
  EXPECT_FALSE(Shown(fader->fadeImageFront));
}

// No frame runs here, so the dim has to come and go within the calls themselves.
TEST_F(RaceWithFader, PauseDimsTheBackLayerAndResumeRemovesTheDim) {
  sequence->current(RaceSequence::DRIVE);
  sequence->PauseGame();
  EXPECT_TRUE(Shown(fader->fadeImageBack));
  EXPECT_EQ(fader->fadeImageBack->color, Color(0, 0, 0, 0.5f));
  sequence->ResumeGame();
  EXPECT_FALSE(Shown(fader->fadeImageBack));
  sequence->TogglePause();
  EXPECT_TRUE(Shown(fader->fadeImageBack));
  sequence->TogglePause();
  EXPECT_FALSE(Shown(fader->fadeImageBack));
}

TEST_F(RaceWithFader, ResultsDarkenTheBackLayerAfterASecond) {
  sequence->current(RaceSequence::DRIVE);
  sequence->GoToNext();
  EXPECT_TRUE(Shown(fader->fadeImageBack));
  EXPECT_EQ(fader->fadeImageBack->color.a, 0.0f);
  world.Frames(8);
  EXPECT_FLOAT_EQ(fader->fadeImageBack->color.a, 0.125f);
  world.Frames(8);
  EXPECT_EQ(fader->fadeImageBack->color.a, 1.0f);
  EXPECT_TRUE(Shown(fader->fadeImageBack));
}

TEST_F(RaceWithFader, ControlPromptWaitsForTheFadeThenPausesTheCountdownUntilAModeIsChosen) {
  world.progress.controlMode = 0;
  sequence->current(RaceSequence::COUNTDOWN);
  // The countdown's fade-in takes 2 s; no prompt meanwhile.
  world.Frames(15);
  EXPECT_TRUE(fader->IsFading());
  EXPECT_FALSE(hud->oneTimeControlPanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // Seventeen frames are 2.125 s, just past the fade; the fifteen before were 1.875 s.
  world.Frames(2);
  EXPECT_FALSE(fader->IsFading());
  EXPECT_TRUE(hud->oneTimeControlPanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(hud->pausePanel->activeSelf());
  EXPECT_FALSE(Shown(fader->fadeImageFront));  // the fader was disabled
  float held = sequence->countdownTimer;
  EXPECT_GT(held, 0.0f);

  world.Frames(100);
  EXPECT_EQ(sequence->countdownTimer, held);
  EXPECT_EQ(sequence->current(), RaceSequence::COUNTDOWN);

  world.progress.controlMode = 1;  // the player chose touch zones
  sequence->ResumeGame();
  // The held time is a whole number of eighths, so the cast drops nothing: 2.875 s would be 23
  // frames.
  world.Frames(static_cast<int>(held / RaceTestWorld::kFrame));
  EXPECT_EQ(sequence->current(), RaceSequence::DRIVE);
}

// Forty frames are the full 5 s countdown, so it ran through without a pause.
TEST_F(RaceWithFader, AStoredControlModeNeverPrompts) {
  world.progress.controlMode = 2;
  sequence->current(RaceSequence::COUNTDOWN);
  world.Frames(40);
  EXPECT_FALSE(hud->oneTimeControlPanel->activeSelf());
  EXPECT_EQ(sequence->current(), RaceSequence::DRIVE);
}

// -1 counts as unchosen just as 0 does, and the pause must not depend on the panel.
TEST_F(RaceWithFader, APromptWithoutControlPanelStillPauses) {
  hud->oneTimeControlPanel = nullptr;
  world.progress.controlMode = -1;
  sequence->current(RaceSequence::COUNTDOWN);
  world.Frames(17);
  EXPECT_EQ(Time::timeScale(), 0.0f);
}

}  // namespace
}  // namespace game
