// The keyboard driving controls on the committed circuit: a real car with its player driver, keys
// played by a script through the input system, the race sequence in DRIVE.
#include "DrivingWorld.h"

#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "game/driving/ControlsConfig.h"
#include "game/driving/KeyboardDrivingControls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace game {
namespace {

using testing::DrivingWorld;

// The player's car on lane 0 of interface 2 with the keyboard controls, settled on its wheels.
struct KeyboardDrive {
  KeyboardDrive() {
    keys = InputSystem::Install(*world.engine)->SetSource(std::make_unique<ScriptedInputSource>());
    player = world.MakePlayer(2, 0);
    car = player->carController;
    player->gameObject()->AddComponent<KeyboardDrivingControls>();
    world.Step(25);
  }

  static int Frames(float seconds) { return static_cast<int>(seconds / DrivingWorld::kStep + 0.5f); }
  // Holds `key` for `seconds` from the next frame on.
  void Hold(KeyCode key, float seconds) {
    keys->KeyPress(Time::frameCount() + 1, key, Frames(seconds));
    world.Seconds(seconds);
  }
  void Tap(KeyCode key) {
    keys->KeyPress(Time::frameCount() + 1, key);
    world.Step(2);
  }
  // Holds `key` until the car stands (below 1 km/h) or `seconds` have passed; true when it stopped.
  bool BrakeToAStop(KeyCode key, float seconds) {
    keys->AtFrame(Time::frameCount() + 1, InputEvent::KeyDown(key));
    for (int i = 0; i < Frames(seconds) && std::fabs(car->speed()) >= 1.0f; ++i) world.Step();
    keys->AtFrame(Time::frameCount() + 1, InputEvent::KeyUp(key));
    world.Step();
    return std::fabs(car->speed()) < 1.0f;
  }
  Vector3 Heading() const {
    Vector3 f = car->transform()->forward();
    f.y = 0;
    return f.normalized();
  }
  Vector3 Position() const { return car->transform()->position(); }

  DrivingWorld world;
  ScriptedInputSource* keys = nullptr;
  PlayerCarController* player = nullptr;
  VehiclePhysics* car = nullptr;
};

// Degrees turned from `before` to `after` seen from above, positive to the right.
float Turned(const Vector3& before, const Vector3& after) {
  const float angle = Vector3::Angle(before, after);
  return Vector3::Cross(before, after).y < 0 ? -angle : angle;
}

TEST(KeyboardDriving, TheCarSetsOffByItselfAndTheKeysSteerItAndBrakeItToAStop) {
  KeyboardDrive drive;  // the touch controller type the game runs with, automatic throttle on
  drive.world.Drive();
  drive.world.Seconds(2);
  ASSERT_GT(drive.car->speed(), 15.0f);  // fed every frame: the automatic throttle climbs

  struct Steer {
    KeyCode key;
    float direction;  // +1 right, -1 left
  };
  for (const Steer s : {Steer{KeyCode::RightArrow, 1}, Steer{KeyCode::A, -1}, Steer{KeyCode::D, 1},
                        Steer{KeyCode::LeftArrow, -1}}) {
    drive.world.Seconds(0.5f);  // straight on again
    const Vector3 before = drive.Heading();
    drive.Hold(s.key, 0.4f);
    EXPECT_GT(Turned(before, drive.Heading()) * s.direction, 3.0f) << static_cast<int>(s.key);
  }

  for (const KeyCode brake : {KeyCode::Space, KeyCode::DownArrow, KeyCode::S}) {
    drive.world.Seconds(1);
    ASSERT_GT(drive.car->speed(), 10.0f);
    EXPECT_TRUE(drive.BrakeToAStop(brake, 4)) << static_cast<int>(brake) << " at " << drive.car->speed() << " km/h";
  }
}

// A held key winds the lock on over a third of a second, as a held steering button does, and lets it
// off faster: the car takes a bend on a held key instead of being thrown from wall to wall.
TEST(KeyboardDriving, AHeldKeyWindsTheSteeringOnAndOffGradually) {
  KeyboardDrive drive;
  drive.world.Drive();
  drive.world.Seconds(1);
  struct Step {
    KeyCode key;  // held for the step; None: nothing held
    float seconds;
    float steer;
  };
  const Step steps[] = {{KeyCode::RightArrow, 0.1f, 0.3f}, {KeyCode::RightArrow, 0.1f, 0.6f},
                        {KeyCode::RightArrow, 0.3f, 1.0f}, {KeyCode::None, 0.1f, 0.5f},
                        {KeyCode::None, 0.1f, 0.0f},       {KeyCode::A, 0.2f, -0.6f}};
  KeyCode held = KeyCode::None;
  for (const Step& s : steps) {
    if (s.key != held) {
      if (held != KeyCode::None) drive.keys->AtFrame(Time::frameCount() + 1, InputEvent::KeyUp(held));
      if (s.key != KeyCode::None) drive.keys->AtFrame(Time::frameCount() + 1, InputEvent::KeyDown(s.key));
      held = s.key;
    }
    drive.world.Seconds(s.seconds);
    // One frame of lag: the key is read in the frame after it went down.
    EXPECT_NEAR(drive.car->steerInput, s.steer, 0.07f) << static_cast<int>(s.key) << " for " << s.seconds;
  }
}

TEST(KeyboardDriving, WhereTheThrottleIsThePlayersTheThrottleKeyDrivesTheCarForward) {
  // A keyboard controller type without the automatic throttle takes its throttle from the vertical axis.
  for (const KeyCode key : {KeyCode::None, KeyCode::W, KeyCode::UpArrow}) {
    KeyboardDrive drive;
    VehicleSettings::Instance().controllerType = ControllerType::Keyboard;
    drive.player->autoGas = false;
    drive.world.Drive();
    const Vector3 start = drive.Position();
    const Vector3 heading = drive.Heading();
    drive.Hold(key, 2);
    const float forward = Vector3::Dot(drive.Position() - start, heading);
    if (key == KeyCode::None) {
      EXPECT_LT(std::fabs(forward), 0.2f);
    } else {
      EXPECT_GT(forward, 3.0f) << static_cast<int>(key);
    }
  }
}

TEST(KeyboardDriving, EscapePausesAndResumesTheDriveOnlyAndPausedKeysDoNothing) {
  KeyboardDrive drive;
  RacingHudDisplay* hud = drive.world.MakeHud();
  Object* panel = Object::Create("PausePanel");
  panel->transform()->SetParent(hud->transform());
  panel->SetActive(false);
  hud->pausePanel = panel;

  drive.world.sequence->current(RaceSequence::COUNTDOWN);
  drive.Tap(KeyCode::Escape);  // the countdown's pause belongs to the control choice
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(panel->activeSelf());

  drive.world.sequence->current(RaceSequence::DRIVE);
  drive.world.Step(5);  // the feed lifts the countdown's brake
  ASSERT_EQ(drive.car->brakeInput, 0.0f);
  drive.Tap(KeyCode::Escape);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(panel->activeSelf());
  drive.Hold(KeyCode::Space, 0.2f);
  EXPECT_EQ(drive.car->brakeInput, 0.0f);

  // With the settings open over the menu, Escape closes the settings and the race stays paused.
  Object* settings = Object::Create("SettingsPanel");
  settings->AddComponent<ControlsConfig>();
  settings->SetActive(false);
  ASSERT_TRUE(ControlsConfig::OpenPanel());
  drive.Tap(KeyCode::Escape);
  EXPECT_FALSE(settings->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(panel->activeSelf());

  drive.Tap(KeyCode::Escape);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(panel->activeSelf());
  drive.Hold(KeyCode::Space, 0.2f);
  EXPECT_EQ(drive.car->brakeInput, 1.0f);
}

}  // namespace
}  // namespace game
