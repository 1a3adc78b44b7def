/*
 * Checks how the garage camera travels to a chosen car or showpiece, and which presses count as
 * taps. A move starts with SetCameraTarget once carSelectedIndex is set: it switches the orbit
 * controller off, carries the camera for about half a second, then switches the controller on
 * again and logs EnableFOS. The tests therefore run frames before measuring the final position.
 * The later ones send pointer events, directly or through scripted input, and read the orbit
 * target or the taps recorded by the fake UI.
 */
#include "tests/game/garage/GarageFixture.h"

#include "engine/core/Time.h"
#include "engine/math/Vector3.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/input/ScriptedInputSource.h"
#include "game/garage/GarageTaps.h"
#include "game/garage/UnlockableCar.h"

namespace game {
namespace {

class GarageCameraTest : public GarageFixture {
 protected:
  void SetUp() override {
    LoadGarage();
    RunFrames(1);  // the roster
    // The first selection comes half a second after the load and waits while the popup is shown,
    // so setting this after one frame is early enough to hold it back.
    ui.infoPopupShown = true;  // no first selection: the tests choose
  }
  engine::Vector3 CameraAt() const { return cameraObject->transform()->position(); }
  // With the fixture's limits of 3 and 7 this is 5.
  float Middle() const { return (orbit()->minDistance + orbit()->maxDistance) * 0.5f; }
  float AimError(engine::Transform* target) const {
    return engine::Vector3::Angle(cameraObject->transform()->forward(), target->position() - CameraAt());
  }
};

TEST_F(GarageCameraTest, TheFirstMoveComesToTheMiddleDistanceAndHandsOverToTheOrbit) {
  engine::LogCapture log;
  CarCusto* car = CarIn(0);
  const engine::Vector3 start = CameraAt();
  manager().carSelectedIndex = IndexOf(car);
  manager().SetCameraTarget();
  EXPECT_FALSE(orbit()->enabled());
  RunSeconds(0.25f);
  EXPECT_GT(engine::Vector3::Distance(CameraAt(), start), 0.5f);  // on its way
  EXPECT_FALSE(log.Contains("EnableFOS"));
  RunSeconds(0.3f);
  EXPECT_EQ(log.Count("EnableFOS"), 1);
  EXPECT_TRUE(orbit()->enabled());
  const engine::Vector3 carAt = car->transform()->position();
  // The camera keeps its direction as seen from the car; only its distance changes, to 5.
  const engine::Vector3 expected = carAt + (start - carAt).normalized() * Middle();
  EXPECT_NEAR(engine::Vector3::Distance(CameraAt(), expected), 0, 1e-3);
  EXPECT_LT(AimError(car->transform()), 0.5f);
}

TEST_F(GarageCameraTest, FromCarToCarTheCameraStandsBesideTheNewCarAboveIt) {
  manager().carSelectedIndex = IndexOf(CarIn(0));
  manager().SetCameraTarget();
  // The side position depends on a previous car, so a first move must finish before the measured
  // one starts.
  RunSeconds(0.6f);
  CarCusto* next = CarIn(1);
  manager().carSelectedIndex = IndexOf(next);
  engine::LogCapture log;
  manager().SetCameraTarget();
  RunSeconds(0.6f);
  // Camera and previous car both face +z (dot > 0): the side offset is taken backwards, scaled by
  // the 16:9 shape over the camera's own aspect (16:9 here).
  const engine::Vector3 carAt = next->transform()->position();
  const engine::Vector3 expected = carAt + engine::Vector3(0, 1.5f, 0) - next->transform()->forward() * 4.0f;
  EXPECT_NEAR(engine::Vector3::Distance(CameraAt(), expected), 0, 1e-3);
  // This is the length of the offset: the square root of 1.5 * 1.5 + 4 * 4 = 18.25.
  EXPECT_TRUE(log.Contains("Distance : 4.272002"));
  EXPECT_LT(AimError(next->transform()), 0.5f);
}

TEST_F(GarageCameraTest, ANewMoveCompletesTheRunningOneFirst) {
  engine::LogCapture log;
  manager().carSelectedIndex = IndexOf(CarIn(0));
  manager().SetCameraTarget();
  // Three frames are about 0.05 s, so the first move is still under way when the second is
  // requested.
  RunFrames(3);
  manager().carSelectedIndex = IndexOf(CarIn(1));
  manager().SetCameraTarget();
  // The first move jumped to its end and handed over; the second has switched the orbit off again.
  EXPECT_EQ(log.Count("EnableFOS"), 1);
  EXPECT_FALSE(orbit()->enabled());
  EXPECT_EQ(orbit()->target.get(), CarIn(1)->transform());
}

TEST_F(GarageCameraTest, TappingALockedShowpieceTurnsTheCameraWithoutSelectingIt) {
  manager().carSelectedIndex = IndexOf(CarIn(0));
  manager().SetCameraTarget();
  RunSeconds(0.6f);
  engine::Object* showpiece = engine::Object::Create("Showpiece");
  showpiece->transform()->SetPosition({40, 0, 0});
  auto* unlockable = showpiece->AddComponent<UnlockableCar>();

  unlockable->OnPointerDown({100, 100});
  // The pointer moved by (8, 5), about 9.4 pixels.
  unlockable->OnPointerUp({108, 105});  // under 10 pixels: a tap
  EXPECT_EQ(orbit()->target.get(), showpiece->transform());
  EXPECT_EQ(manager().SelectedCar(), CarIn(0));

  // Put the target back, so that a drag or a covered press taken for a tap would visibly change
  // it.
  orbit()->target = CarIn(0)->transform();
  unlockable->OnPointerDown({100, 100});
  unlockable->OnPointerUp({111, 100});  // a drag
  EXPECT_EQ(orbit()->target.get(), CarIn(0)->transform());
  ui.pointerOverUI = true;
  unlockable->OnPointerDown({100, 100});
  unlockable->OnPointerUp({100, 100});
  EXPECT_EQ(orbit()->target.get(), CarIn(0)->transform());
}

TEST_F(GarageCameraTest, ATapOnACarGoesToTheGarageScreensUnlessTheInterfaceHasThePointer) {
  CarIn(0)->OnPointerUpAsButton();
  ui.uiElementSelected = true;
  CarIn(1)->OnPointerUpAsButton();
  // Cleared so that the next press is refused because of pointerOverUI alone.
  ui.uiElementSelected = false;
  ui.pointerOverUI = true;
  CarIn(1)->OnPointerUpAsButton();
  ASSERT_EQ(ui.taps.size(), 1u);
  EXPECT_EQ(ui.taps[0], CarIn(0));
}

TEST_F(GarageCameraTest, APressAndReleaseOverACarModelIsATapOnIt) {
  auto* script = engine::InputSystem::Install(*engine_)->SetSource(std::make_unique<engine::ScriptedInputSource>());
  cameraObject->AddComponent<GarageTaps>();
  // With the orbit controller off, the camera stays where the next lines put it and the screen
  // centre stays over the car.
  orbit()->SetEnabled(false);
  cameraObject->transform()->SetPosition(CarIn(1)->transform()->position() + engine::Vector3(0, 3, -8));
  cameraObject->transform()->LookAt(CarIn(1)->transform()->position());
  RunFrames(2);  // the physics takes the models' places
  const engine::Vector2 centre(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f);
  EXPECT_EQ(GarageTaps::ModelAt(centre), CarIn(1)->gameObject());
  EXPECT_EQ(GarageTaps::ModelAt({1, 1}), nullptr);

  // Events are scheduled relative to this frame; the last is at frame + 6, so running 8 frames
  // delivers them all.
  const int frame = engine::Time::frameCount();
  script->Click(frame + 1, centre);  // over the car
  script->AtFrame(frame + 4, engine::InputEvent::PointerDown(centre));
  script->AtFrame(frame + 5, engine::InputEvent::PointerMove({1, 1}));
  script->AtFrame(frame + 6, engine::InputEvent::PointerUp({1, 1}));  // released off it: no tap
  RunFrames(8);
  ASSERT_EQ(ui.taps.size(), 1u);
  EXPECT_EQ(ui.taps[0], CarIn(1));
}

}  // namespace
}  // namespace game
