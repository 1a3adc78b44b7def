// A race start as a player sees it in the window, on a virtual display: the autoplay session with the
// robot player on the touch zones, from the garage through the loading screen into the countdown. On
// the drawn frames: the countdown number stands in the middle of the screen and is gone once the race
// is on; the intro camera shows the car from in front and hands over to the chase view behind it; the
// rev counter's needle climbs as the car sets off.
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/vehicle/RaceCamera.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "game/autoplay/Autoplay.h"
#include "game/race/RaceSequenceManager.h"
#include "game/scenes/GameScenes.h"
#include "tests/engine/window/VirtualDisplay.h"
#include "tests/engine/window/WindowProbe.h"
#include "tests/game/scenes/FirstRunPlatform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace game {
namespace {

using namespace engine;
using engine::testing::Pixels;
using engine::testing::WindowProbe::LastFrame;

constexpr int kWidth = 1280, kHeight = 720;
// The rev counter's dial centre on the screen (the HUD's tachometer place, 162 px in from the bottom
// right corner), in picture rows from the top.
constexpr int kDialX = kWidth - 162, kDialY = kHeight - 162;

// Pure white pixels in the middle of the screen, where the countdown number stands.
int WhiteInTheMiddle(const Pixels& p) {
  int count = 0;
  for (int y = kHeight / 2 - 90; y < kHeight / 2 + 90; ++y)
    for (int x = kWidth / 2 - 200; x < kWidth / 2 + 200; ++x) {
      const Color32 c = p.GetPixel(x, y);
      if (c.r > 250 && c.g > 250 && c.b > 250) ++count;
    }
  return count;
}

// The needle's direction on the dial, degrees clockwise from straight up, from its red pixels between
// the hub and the dial's rim; NAN when none are seen.
float NeedleAngle(const Pixels& p) {
  double sx = 0, sy = 0;
  int n = 0;
  for (int y = kDialY - 120; y < kDialY + 120; ++y)
    for (int x = kDialX - 120; x < kDialX + 120; ++x) {
      const int dx = x - kDialX, dy = y - kDialY;
      const int r2 = dx * dx + dy * dy;
      if (r2 < 30 * 30 || r2 > 115 * 115) continue;
      const Color32 c = p.GetPixel(x, y);
      if (c.r > 200 && c.g < 120 && c.b < 100) {
        sx += dx;
        sy += dy;
        ++n;
      }
    }
  if (n < 20) return NAN;
  return static_cast<float>(std::atan2(sx, -sy) * 180.0 / 3.14159265358979);
}

// The mean difference of two pictures in a box, over the three colours, 0 .. 255.
float Difference(const Pixels& a, const Pixels& b, int x0, int y0, int x1, int y1) {
  double sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Color32 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
      sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
    }
  return static_cast<float>(sum / (3.0 * (x1 - x0) * (y1 - y0)));
}

class RaceStartWindowTest : public ::testing::Test {
 protected:
  RaceStartWindowTest() {
    Log::SetConsole(false);
    MainThreadQueue::Clear();
  }
  ~RaceStartWindowTest() override { MainThreadQueue::Clear(); }

  bool RunUntil(const std::function<bool()>& condition, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      engine.loop().RunFrames(1);
    }
    return condition();
  }

  FirstRunPlatform firstRun;
  Engine engine;
};

TEST_F(RaceStartWindowTest, TheCountdownTheIntroCameraAndTheNeedleShowOnScreen) {
  REQUIRE_DISPLAY();
  AudioSystem::Install(engine, AudioOutput::Silent);
  ASSERT_TRUE(engine::testing::WindowProbe::Open(engine, kWidth, kHeight));
  InputSystem::Install(engine);
  Screen::SetResolution(kWidth, kHeight);
  RegisterGameScenes();
  ASSERT_TRUE(SceneManager::LoadScene(kBootSceneIndex));
  Autoplay::options() = {};
  Autoplay::options().challenge = "ALDA_Race_CircuitA";
  Autoplay::options().driver = "touch";
  Autoplay::Begin();

  auto state = [] { return RaceSequenceManager::instance ? RaceSequenceManager::instance->current() : RaceSequence::LOAD; };
  auto camera = [] { return VehicleSceneManager::Instance().activePlayerCamera(); };
  ASSERT_TRUE(RunUntil([&] { return state() == RaceSequence::COUNTDOWN; }, 3000));

  // Two seconds into the countdown (the control choice answered, the fade-in over): the intro sweeps.
  ASSERT_TRUE(RunUntil([] { return RaceSequenceManager::instance->countdownTimer < 3.0f && Time::timeScale() > 0; }, 600));
  ASSERT_NE(camera(), nullptr);
  EXPECT_EQ(camera()->mode(), RaceCameraMode::Cinematic);
  const Pixels intro = LastFrame();
  ASSERT_EQ(intro.width, kWidth);

  // The hand-over, before the race is on: the chase view behind the car.
  ASSERT_TRUE(RunUntil([&] { return camera()->mode() != RaceCameraMode::Cinematic; }, 600));
  EXPECT_EQ(state(), RaceSequence::COUNTDOWN);
  EXPECT_EQ(camera()->mode(), RaceCameraMode::ThirdPerson);
  engine.loop().RunFrames(3);
  const Pixels chase = LastFrame();
  // The road and the car seen from elsewhere: the lower half of the picture changed a great deal.
  EXPECT_GT(Difference(intro, chase, 0, kHeight / 2, kWidth, kHeight), 12.0f);

  // The race on: half a second in, the needle low; two seconds later it has climbed.
  ASSERT_TRUE(RunUntil([&] { return state() == RaceSequence::DRIVE; }, 600));
  const int countdownWhite = WhiteInTheMiddle(chase);
  engine.loop().RunFrames(30);
  const Pixels early = LastFrame();
  engine.loop().RunFrames(120);
  const Pixels later = LastFrame();
  const float low = NeedleAngle(early), high = NeedleAngle(later);
  ASSERT_FALSE(std::isnan(low));
  ASSERT_FALSE(std::isnan(high));
  EXPECT_GT(high - low, 15.0f) << low << " then " << high;  // clockwise as the engine speeds up

  // The countdown number stood in the middle of the screen and has gone with "GO !!".
  EXPECT_GT(countdownWhite, WhiteInTheMiddle(later) + 300) << countdownWhite << " white pixels in the countdown";
}

}  // namespace
}  // namespace game
