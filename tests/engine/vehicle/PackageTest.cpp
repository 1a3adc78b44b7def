/*
 * Tests the pieces of the vehicle package one at a time: torque curve, steering lock, gearbox,
 * on-screen button, settings, scene manager and race camera. The curve, tuning and gearbox are
 * plain objects, fed values directly and without an engine. The others live in one, so those tests
 * first create a ProvingGround and then call update methods by hand with chosen times, or step the
 * loop when the point is that the engine does it. Manual time steps make the expected values exact
 * enough to work out on paper.
 */
#include "engine/vehicle/Gearbox.h"
#include "engine/vehicle/HoodCamera.h"
#include "engine/vehicle/OnScreenButton.h"
#include "engine/vehicle/RaceCamera.h"
#include "engine/vehicle/TorqueCurve.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "tests/engine/vehicle/ProvingGround.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {
using testing::ProvingGround;

// Between points torque is linear: 2000 rpm lies halfway from 100 to 200, giving 150. Outside the
// curve the end values hold, so 500 rpm reads 100 and 9000 rpm reads 150.
TEST(TorqueCurve, InterpolatesAndScalesToAPeakPower) {
  const TorqueCurve curve({{1000, 100}, {3000, 200}, {6000, 150}});
  EXPECT_FLOAT_EQ(curve.TorqueAt(500), 100);
  EXPECT_FLOAT_EQ(curve.TorqueAt(2000), 150);
  EXPECT_FLOAT_EQ(curve.TorqueAt(4500), 175);
  EXPECT_FLOAT_EQ(curve.TorqueAt(9000), 150);
  float at = 0;
  // Scaling changes the height of the curve, not its shape. The original gives about 94.2 kW at
  // 6000 rpm (150 Nm x 628 rad/s), so its torques rise by a factor of about 1.27.
  const TorqueCurve scaled = curve.ScaledToPeakPower(120000.0f);
  EXPECT_NEAR(scaled.PeakPower(&at), 120000.0f, 1.0f);
  EXPECT_NEAR(at, 6000.0f, 30.0f);  // power = torque x speed peaks at the top end of this curve
}

TEST(VehicleTuning, SteeringLockNarrowsWithSpeed) {
  const VehicleTuning tuning = VehicleTuning::FromPerformance(0);
  EXPECT_FLOAT_EQ(tuning.SteerLockAt(0), tuning.maxSteerAngle);
  EXPECT_FLOAT_EQ(tuning.SteerLockAt(10), tuning.maxSteerAngle);
  EXPECT_LT(tuning.SteerLockAt(60), 10.0f);
  EXPECT_LT(tuning.SteerLockAt(150), tuning.SteerLockAt(60));
  // The lock depends on speed regardless of direction, so reversing at 60 km/h narrows the
  // steering as much as driving forward.
  EXPECT_FLOAT_EQ(tuning.SteerLockAt(-60), tuning.SteerLockAt(60));
}

struct GearboxCase {
  const char* what;
  int direction;      // gear direction before the step
  float speedKmh;
  float throttle;
  float brake;
  bool autoReverse;
  // Read after a second, one-second step with the pedals released, once a gear change started by
  // the first step is over.
  int directionAfterChange;
  float drive;        // what the pedals ask for in this step
  float braking;
};

class GearboxRules : public ::testing::TestWithParam<GearboxCase> {};

// Each case puts the box in its starting direction, makes one 0.02 s step with the case's pedals
// and checks the demand of that step, then lets a change finish and checks the direction.
TEST_P(GearboxRules, PedalsAndGearSelection) {
  const GearboxCase& c = GetParam();
  VehicleTuning tuning = VehicleTuning::FromPerformance(0);
  Gearbox box(&tuning);
  if (c.direction < 0) {
    // Reverse is reached through the pedals, as in driving. The inputs are step time, speed,
    // throttle, brake and auto-reverse; a single step only starts the change, so the next one of 1
    // s completes it.
    box.Update({0.02f, 0.0f, 0.0f, 1.0f, true});  // engage reverse at a standstill
    box.Update({1.0f, 0.0f, 0.0f, 1.0f, true});   // and let the change finish
    ASSERT_EQ(box.direction(), -1);
  }
  const Gearbox::Demand demand = box.Update({0.02f, c.speedKmh, c.throttle, c.brake, c.autoReverse});
  EXPECT_FLOAT_EQ(demand.drive, c.drive) << c.what;
  EXPECT_FLOAT_EQ(demand.brake, c.braking) << c.what;
  // Pedals are released so that this step cannot start another change, and 1 s is well beyond the
  // 0.2 s a change takes.
  box.Update({1.0f, c.speedKmh, 0.0f, 0.0f, c.autoReverse});
  EXPECT_EQ(box.direction(), c.directionAfterChange) << c.what;
}

// Speeds of 1 and -1 km/h stand for a standstill. There a pedal against the current direction
// starts a change, as with full brake at 1 km/h: the demand is still drive 0 and brake 1, and
// reverse follows. At 40 km/h the same pedal just brakes. Without auto-reverse the brake pedal
// keeps braking in either direction.
INSTANTIATE_TEST_SUITE_P(
    Cases, GearboxRules,
    ::testing::Values(
        GearboxCase{"throttle drives forward", 1, 20, 0.7f, 0, true, 1, 0.7f, 0},
        GearboxCase{"boosted throttle is taken as given", 1, 20, 1.3f, 0, false, 1, 1.3f, 0},
        GearboxCase{"brake while moving brakes", 1, 40, 0, 0.8f, true, 1, 0, 0.8f},
        GearboxCase{"brake at a standstill engages reverse", 1, 1, 0, 1, true, -1, 0, 1},
        GearboxCase{"without auto-reverse it only brakes", 1, 1, 0, 1, false, 1, 0, 1},
        GearboxCase{"in reverse the brake pedal drives", -1, -5, 0, 0.6f, true, -1, 0.6f, 0},
        GearboxCase{"in reverse the throttle brakes while rolling back", -1, -20, 0.5f, 0, true, -1, 0, 0.5f},
        GearboxCase{"throttle at a standstill returns to forward", -1, -1, 0.5f, 0, true, 1, 0, 0},
        GearboxCase{"reverse without auto-reverse brakes on the brake", -1, -5, 0, 0.6f, false, -1, 0, 0.6f}));

TEST(Gearbox, ChangesUpAboveTheUpshiftSpeedAndDownBelowTheDownshiftSpeed) {
  VehicleTuning tuning = VehicleTuning::FromPerformance(0);
  Gearbox box(&tuning);
  // Road speed at which first gear reaches the upshift rpm.
  const float upshiftKmh = tuning.upshiftRpm / box.WheelDrivenRpm(1.0f) * 1.0f;
  // The rpm at 1 km/h scales with speed, so dividing the upshift rpm by it gives a speed in km/h:
  // at 100 rpm per km/h, 6000 rpm would be reached at 60. Testing 2 % either side keeps rounding
  // out of it.
  box.Update({0.02f, upshiftKmh * 0.98f, 1, 0, false});
  EXPECT_EQ(box.gear(), 0);
  const Gearbox::Demand during = box.Update({0.02f, upshiftKmh * 1.02f, 1, 0, false});
  EXPECT_TRUE(box.changingGear());
  EXPECT_FLOAT_EQ(during.drive, 0.0f) << "no drive while the gear changes";
  // Together with the step that began the change this makes ten steps, or 0.2 s, and the change is
  // only just about to end.
  for (int i = 0; i < 9; ++i) box.Update({0.02f, upshiftKmh, 1, 0, false});
  EXPECT_TRUE(box.changingGear());
  // Two steps instead of one, so that float error in adding up 0.02 s cannot leave the change a
  // hair short of done.
  box.Update({0.02f, upshiftKmh, 1, 0, false});
  box.Update({0.02f, upshiftKmh, 1, 0, false});
  EXPECT_FALSE(box.changingGear());
  EXPECT_EQ(box.gear(), 1);
  // At 5 km/h the short step begins the downshift and the long one finishes it.
  box.Update({0.02f, 5.0f, 0, 0, false});
  box.Update({1.0f, 5.0f, 0, 0, false});
  EXPECT_EQ(box.gear(), 0) << "down again when slow";
}

TEST(OnScreenButton, RisesWhilePressedFallsWhenReleasedReadsZeroWhenNotInteractable) {
  // Provides the engine that the settings and the button belong to; it has to exist before either
  // is used.
  ProvingGround ground;
  VehicleSettings& settings = VehicleSettings::Instance();
  settings.uiButtonSensitivity = 2.0f;
  settings.uiButtonGravity = 4.0f;
  auto* button = Object::Create("Brake")->AddComponent<OnScreenButton>();
  button->pressed = true;
  // Rises by time x sensitivity: 0.1 s x 2 = 0.2. Released, it falls by time x gravity: 1 - 0.1 x
  // 4 = 0.6.
  button->Advance(0.1f);
  EXPECT_FLOAT_EQ(button->value(), 0.2f);
  button->Advance(1.0f);
  EXPECT_FLOAT_EQ(button->value(), 1.0f) << "clamped to 1";
  button->pressed = false;
  button->Advance(0.1f);
  EXPECT_FLOAT_EQ(button->value(), 0.6f);
  // Only the reading becomes zero. The stored 0.6 survives, which is why the value continues from
  // there to 0.5 once the button is interactable again.
  button->interactable = false;
  EXPECT_FLOAT_EQ(button->value(), 0.0f);
  button->interactable = true;
  button->gravity = 1.0f;  // its own value wins over the settings
  button->Advance(0.1f);
  EXPECT_FLOAT_EQ(button->value(), 0.5f);
  button->Advance(5.0f);
  EXPECT_FLOAT_EQ(button->value(), 0.0f);
  // Per frame in the loop, by the frame time (1/50 s here).
  button->pressed = true;
  ground.Step(5);
  EXPECT_NEAR(button->value(), 5 * 0.02f * 2.0f, 1e-5f);
}

TEST(VehicleSettings, EachEngineStartsFromDefaults) {
  {
    // The inner scope destroys the first engine before the second is created, so changed settings
    // would show up here if they outlived their engine.
    ProvingGround ground;
    VehicleSettings::Instance().autoReverse = true;
    VehicleSettings::Instance().mobileController = MobileController::SteeringWheel;
  }
  ProvingGround again;
  EXPECT_FALSE(VehicleSettings::Instance().autoReverse);
  EXPECT_EQ(VehicleSettings::Instance().mobileController, MobileController::Tilt);
  EXPECT_EQ(VehicleSettings::Instance().verticalInput, "Vertical");
}

TEST(VehicleSceneManager, SpawnedCarsAreAnnouncedAndADestroyedPlayerCarIsForgotten) {
  ProvingGround ground;
  VehicleSceneManager& manager = VehicleSceneManager::Instance();
  std::vector<VehiclePhysics*> spawned;
  // The ground's own car started while the ground was being built, before this listener was added,
  // so only the rival is expected in the list.
  manager.onPlayerSpawned.Add([&](VehiclePhysics* car) { spawned.push_back(car); });
  VehiclePhysics* rival = TestRoad::SpawnCar(VehicleTuning::FromPerformance(0), {10, 0, 0});
  rival->externallyControlled = true;
  EXPECT_TRUE(spawned.empty()) << "announced when it starts, after its spawner has set it up";
  ground.Step(1);
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_EQ(spawned[0], rival);

  manager.RegisterPlayerVehicle(ground.car);
  // The player's car is registered first, so the new camera can find it as its target without a
  // call to SetTarget.
  auto* camera = Object::Create("Camera")->AddComponent<RaceCamera>();
  EXPECT_EQ(manager.activePlayerCamera(), camera) << "the first race camera registers itself";
  EXPECT_EQ(camera->target(), ground.car) << "and follows the player's car";
  Object* hud = Object::Create("HUD");
  manager.RegisterPlayerCanvas(hud);
  EXPECT_EQ(manager.activePlayerCanvas(), hud);
  // The manager has to let go of the car at once; otherwise it would hand out a pointer to a
  // destroyed object.
  Object::DestroyImmediate(ground.car->gameObject());
  EXPECT_EQ(manager.activePlayerVehicle(), nullptr);
}

TEST(RaceCamera, ChaseViewSitsBehindAndAboveTheCar) {
  ProvingGround ground;
  auto* camera = Object::Create("Camera")->AddComponent<RaceCamera>();
  camera->SetTarget(ground.car);
  camera->SetChaseView(5.8f, 1.8f);
  ground.car->transform()->SetRotation(Quaternion::AngleAxis(90, Vector3::up));  // facing +x
  // With no time passing, the first follow places the camera directly. The car faces +x, so 5.8 m
  // behind it is -x and the offset is (-5.8, 1.8, 0).
  camera->Follow(0.0f);
  const Vector3 carPosition = ground.car->transform()->position();
  EXPECT_TRUE(Vector3::ApproxEqual(camera->transform()->position(), carPosition + Vector3(-5.8f, 1.8f, 0), 1e-3f));
  EXPECT_GT(camera->transform()->forward().x, 0.9f) << "looks at the car";

  // The car turns; the view swings after it rather than snapping.
  ground.car->transform()->SetRotation(Quaternion::identity);
  // After 0.1 s the yaw lies strictly between the old 90 and the new 0 degrees; after 10 s more it
  // has settled.
  camera->Follow(0.1f);
  EXPECT_GT(camera->chaseYaw(), 0.0f);
  EXPECT_LT(camera->chaseYaw(), 90.0f);
  camera->Follow(10.0f);
  EXPECT_NEAR(camera->chaseYaw(), 0.0f, 1e-3f);
}

TEST(RaceCamera, ModesHoodOnlyWithAHoodCameraCinematicFollowsItsAnchor) {
  ProvingGround ground;
  auto* camera = Object::Create("Camera")->AddComponent<RaceCamera>();
  camera->SetTarget(ground.car);
  // Asking for a view the car cannot offer falls back to third person, and NextMode likewise skips
  // the hood view, going from third person to overhead and back.
  camera->SetMode(RaceCameraMode::Hood);
  EXPECT_EQ(camera->mode(), RaceCameraMode::ThirdPerson) << "no hood camera on this car";
  camera->NextMode();
  EXPECT_EQ(camera->mode(), RaceCameraMode::Overhead);
  camera->NextMode();
  EXPECT_EQ(camera->mode(), RaceCameraMode::ThirdPerson);

  Object* hood = Object::Create("Hood");
  hood->AddComponent<HoodCamera>();
  hood->transform()->SetParent(ground.car->transform(), false);
  hood->transform()->SetLocalPosition({0, 1.2f, 0.5f});
  // The hood camera was attached after the target was set, so it has to be looked up on the car at
  // this moment and not remembered from SetTarget.
  EXPECT_TRUE(camera->HasHoodCamera());
  camera->NextMode();
  EXPECT_EQ(camera->mode(), RaceCameraMode::Hood);
  camera->Follow(0.02f);
  EXPECT_TRUE(Vector3::ApproxEqual(camera->transform()->position(), hood->transform()->position(), 1e-4f));
  // Clearing the flag does not need the hood camera removed: the next request for the hood view is
  // refused even though the camera is already in it.
  camera->allowHoodView = false;
  camera->SetMode(RaceCameraMode::Hood);
  EXPECT_EQ(camera->mode(), RaceCameraMode::ThirdPerson);

  Object* anchor = Object::Create("Intro Rig");
  anchor->transform()->SetPositionAndRotation({3, 4, 5}, Quaternion::AngleAxis(30, Vector3::up));
  camera->cinematicAnchor = anchor->transform();
  camera->SetMode(RaceCameraMode::Cinematic);
  // Pins the numeric value of the mode, for code that passes modes as integers.
  EXPECT_EQ(static_cast<int>(camera->mode()), 4);
  // Runs through the loop instead of calling Follow, which shows that the camera moves to its
  // anchor by itself each frame.
  ground.Step(1);
  EXPECT_TRUE(Vector3::ApproxEqual(camera->transform()->position(), {3, 4, 5}, 1e-4f));
  // Handing back: the chase view carries on from where the intro left the camera.
  camera->SetCurrentRotation();
  EXPECT_NEAR(camera->chaseYaw(), 30.0f, 1e-3f);
}

}  // namespace
}  // namespace engine
