// The floating steering wheel played end to end: the autoplay session's robot player drives the RACE
// with a thumb on the wheel (and a finger on the right half to brake), through the input system.
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "game/autoplay/Autoplay.h"
#include "game/autoplay/DriverBot.h"
#include "game/driving/MobileButtons.h"
#include "game/driving/SteeringWheelWidget.h"
#include "game/race/RaceSequenceManager.h"
#include "game/scenes/EngineSystems.h"
#include "game/scenes/GameScenes.h"
#include "tests/game/scenes/FirstRunPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace game {
namespace {

using namespace engine;

// The next thumb angle is the present one plus the gap between the wanted and the shown angle,
// limited to one step a frame and then to the reach. From 30 with 30 wanted and 20 shown it moves
// on to 40; from 115 with 120 wanted and 100 shown it would pass the reach and stops at 120.
TEST(WheelDriver, TheThumbGoesTowardsTheWantedAngleByWhatTheWheelShowsWithinItsReach) {
  constexpr float step = DriverBot::kThumbTurnPerFrame;
  struct Case {
    float thumb, wanted, shown, reach;
    float next;
  };
  for (const Case c : {Case{0, 0, 0, 120, 0}, Case{0, 5, 0, 120, 5}, Case{0, 90, 0, 120, step}, Case{0, -90, 0, 120, -step},
                       // the wheel lags the thumb (its dead zone): the thumb goes on past the wanted angle
                       Case{30, 30, 20, 120, 40}, Case{-30, -30, -24, 120, -36},
                       Case{115, 120, 100, 120, 120}, Case{-115, -120, -100, 120, -120}}) {
    EXPECT_FLOAT_EQ(DriverBot::NextThumbAngle(c.thumb, c.wanted, c.shown, c.reach), c.next)
        << c.thumb << " " << c.wanted << " " << c.shown;
  }
}

// Prepares an engine with the game's scenes for a whole race and puts the shared state back
// afterwards.
class WheelDriverRace : public ::testing::Test {
 protected:
  WheelDriverRace() {
    Log::SetConsole(false);
    MainThreadQueue::Clear();
    InstallEngineSystems(engine, /*headless=*/true);
    RegisterGameScenes();
  }
  ~WheelDriverRace() override {
    // The options outlive the test, so the choice of the wheel would otherwise carry over into
    // later sessions in the same program.
    Autoplay::options() = {};
    MainThreadQueue::Clear();
  }

  // Declared before the engine so that it is constructed first and destroyed last.
  FirstRunPlatform firstRun;
  Engine engine{GameLoopSettings{1.0 / 60.0, false}};
};

TEST_F(WheelDriverRace, TheRobotTurnsTheWheelBothWaysAndTheCarFollowsItToTheFinish) {
  ASSERT_TRUE(SceneManager::LoadScene(kBootSceneIndex));
  Autoplay::options() = {"ALDA_Race_CircuitA", ""};
  // Set after the assignment above, which replaces the whole options value and would undo it.
  Autoplay::options().driver = "wheel";
  Autoplay::Begin();
  float mostLeft = 0, mostRight = 0;
  int driveFrames = 0, steeredAsTheWheel = 0, wheelSteered = 0, zonesPressed = 0;
  bool results = false;
  for (int frame = 0; frame < 120000 && !results; ++frame) {
    if (engine.loop().RunFrames(1) == 0) break;
    RaceSequenceManager* sequence = RaceSequenceManager::instance;
    if (!sequence) continue;
    // Read before the filter below, so the loop still ends on the results, when the sequence is no
    // longer in DRIVE.
    results = sequence->current() >= RaceSequence::RESULTS;
    MobileButtons* buttons = MobileButtons::live();
    // Only frames in the driving phase with a live wheel are counted, so the menus and the
    // countdown do not dilute the figures.
    if (sequence->current() != RaceSequence::DRIVE || !buttons || !buttons->steeringWheel) continue;
    ++driveFrames;
    const SteeringWheelWidget& wheel = *buttons->steeringWheel;
    // Both extremes start at 0, so each moves only if the wheel really turns to that side.
    mostLeft = std::min(mostLeft, wheel.angle);
    mostRight = std::max(mostRight, wheel.angle);
    if (std::fabs(buttons->controls().steer - buttons->steeringWheelInput) < 1e-6f) ++steeredAsTheWheel;
    if (buttons->steeringWheelInput != 0.0f) ++wheelSteered;
    if (buttons->leftInput != 0.0f || buttons->rightInput != 0.0f) ++zonesPressed;
  }
  ASSERT_TRUE(results) << "the race did not reach its results";
  EXPECT_TRUE(Autoplay::succeeded());
  // More than 3600 driving frames, a minute of game time, so the counts below rest on a real
  // drive.
  ASSERT_GT(driveFrames, 60 * 60);
  EXPECT_LT(mostLeft, -20.0f);
  EXPECT_GT(mostRight, 20.0f);
  // The steering must match the wheel's input in every counted frame; one frame steered by
  // something else fails the test.
  EXPECT_EQ(steeredAsTheWheel, driveFrames) << "the steering is the wheel's alone";
  EXPECT_GT(wheelSteered, driveFrames / 2);
  EXPECT_EQ(zonesPressed, 0);
}

}  // namespace
}  // namespace game
