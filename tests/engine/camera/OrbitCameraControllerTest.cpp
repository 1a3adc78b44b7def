/*
 * Drives an orbiting camera through scripted pointer input and through direct calls, then checks
 * where the camera stands and how well it aims. The fixture places a target and a camera in a live
 * engine; a test sets the target, lets ResetAngles take yaw, pitch and distance from the present
 * place, and then drags, orbits or zooms. Input only takes effect as frames run, whereas Orbit and
 * Zoom move the camera at once. The last tests cover the choice of the main camera and the rays it
 * casts through screen points.
 */
#include "engine/camera/OrbitCameraController.h"

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace engine {
namespace {

// The camera starts at an offset of (0, 2, -5) from the target, which is yaw 0 and a distance of
// about 5.39, inside the limits of 3 and 8. The target is left unset, so each test decides when
// the orbit begins to act.
class OrbitCameraTest : public ::testing::Test {
 protected:
  OrbitCameraTest() {
    Log::SetConsole(false);
    // The input system takes ownership of the source; the pointer kept here only serves to script
    // events, and must not outlive the engine.
    script = InputSystem::Install(engine)->SetSource(std::make_unique<ScriptedInputSource>());
    targetObject = Object::Create("Car");
    targetObject->transform()->SetPosition({10, 0, 5});
    cameraObject = Object::Create("Main Camera");
    cameraObject->transform()->SetPosition({10, 2, 0});
    orbit = cameraObject->AddComponent<OrbitCameraController>();
    orbit->minDistance = 3;
    orbit->maxDistance = 8;
  }

  Vector3 Offset() const { return cameraObject->transform()->position() - targetObject->transform()->position(); }
  float Distance() const { return Offset().magnitude(); }
  // How far the camera's forward is from pointing at the target (degrees).
  float AimError() const {
    // Offset runs from the target to the camera, so it is turned round to give the direction the
    // camera should face.
    return Vector3::Angle(cameraObject->transform()->forward(), Offset() * -1.0f);
  }

  // Built before the constructor body runs, which needs it to install input and create objects.
  // The object pointers below do not own anything.
  Engine engine;
  ScriptedInputSource* script = nullptr;
  Object* targetObject = nullptr;
  Object* cameraObject = nullptr;
  OrbitCameraController* orbit = nullptr;
};

TEST_F(OrbitCameraTest, ResetAnglesKeepsThePlaceAndAimsAtTheTarget) {
  orbit->target = targetObject->transform();
  orbit->ResetAngles();
  EXPECT_NEAR(cameraObject->transform()->position().x, 10, 1e-3);
  EXPECT_NEAR(cameraObject->transform()->position().y, 2, 1e-3);
  EXPECT_NEAR(cameraObject->transform()->position().z, 0, 1e-3);
  EXPECT_NEAR(orbit->yaw(), 0, 1e-3);
  EXPECT_LT(AimError(), 0.1f);
}

TEST_F(OrbitCameraTest, ResetAnglesClampsTheDistanceToItsLimits) {
  struct Case {
    Vector3 cameraAt;
    float expected;
  };
  // The offsets are (0, 1, -0.5), about 1.12 long and pushed out to 3; (0, 5, -35), about 35.4
  // long and pulled in to 8; and (4, 1, 0), whose length of 4.123 is within the limits and stays.
  for (const Case& c : {Case{{10, 1, 4.5f}, 3.0f}, Case{{10, 5, -30}, 8.0f}, Case{{14, 1, 5}, 4.123f}}) {
    cameraObject->transform()->SetPosition(c.cameraAt);
    orbit->target = targetObject->transform();
    orbit->ResetAngles();
    EXPECT_NEAR(Distance(), c.expected, 1e-2) << c.cameraAt.x << "," << c.cameraAt.z;
  }
}

TEST_F(OrbitCameraTest, AHorizontalDragTurnsAroundTheTargetAtTheSameDistance) {
  orbit->target = targetObject->transform();
  orbit->ResetAngles();
  const float before = Distance();
  const float height = cameraObject->transform()->position().y;
  // 300 pixels at 0.3 degrees a pixel: a quarter turn, from behind the car (-z) to its side.
  script->Drag(1, {100, 200}, {400, 200}, 10);
  engine.loop().RunFrames(13);
  EXPECT_NEAR(orbit->yaw(), 90, 1e-2);
  EXPECT_NEAR(Distance(), before, 1e-3);
  EXPECT_NEAR(cameraObject->transform()->position().y, height, 1e-3);
  // A quarter turn takes the offset from (0, 2, -5) to (-5, 2, 0): the horizontal radius of 5 and
  // the height are kept.
  EXPECT_NEAR(Offset().x, -5.0f, 1e-3);  // the camera stands on the car's left, looking right
  EXPECT_LT(AimError(), 0.1f);
}

TEST_F(OrbitCameraTest, AMouseDragOrbitsLikeAFinger) {
  orbit->target = targetObject->transform();
  orbit->ResetAngles();
  const float yaw = orbit->yaw();
  script->AtFrame(1, InputEvent::PointerDown({100, 100}));
  script->AtFrame(2, InputEvent::PointerMove({200, 100}));
  script->AtFrame(3, InputEvent::PointerUp({200, 100}));
  script->AtFrame(4, InputEvent::PointerMove({400, 100}));  // moves after the release do not turn
  engine.loop().RunFrames(5);
  // 100 pixels at 0.3 degrees each make 30. Had the later move to x = 400 counted, the turn would
  // be 90.
  EXPECT_NEAR(orbit->yaw() - yaw, 30, 1e-2);
}

TEST_F(OrbitCameraTest, PitchStaysBetweenItsLimits) {
  orbit->target = targetObject->transform();
  orbit->ResetAngles();
  // A negative y raises the camera and a positive one lowers it; both amounts are large enough to
  // run into the limit.
  orbit->Orbit({0, -10000});
  EXPECT_NEAR(orbit->pitch(), orbit->maxPitch, 1e-3);
  EXPECT_GT(Offset().y, 0);
  orbit->Orbit({0, 10000});
  EXPECT_NEAR(orbit->pitch(), orbit->minPitch, 1e-3);
  EXPECT_GT(Offset().y, 0);  // never below the car
}

TEST_F(OrbitCameraTest, PinchZoomStaysBetweenMinimumAndMaximumDistance) {
  orbit->target = targetObject->transform();
  orbit->ResetAngles();
  // Negative amounts move the camera away and positive ones bring it closer, up to the limits of 8
  // and 3 set by the fixture.
  orbit->Zoom(-10000);
  EXPECT_NEAR(Distance(), 8, 1e-3);
  orbit->Zoom(10000);
  EXPECT_NEAR(Distance(), 3, 1e-3);
}

// Distances meant for 16:9: a squarer or upright view stands further back by the ratio of the shapes,
// a wider one keeps them (never closer than authored).
TEST_F(OrbitCameraTest, ANarrowerViewThanAuthoredMovesEveryDistanceOut) {
  auto* camera = cameraObject->AddComponent<Camera>();
  orbit->target = targetObject->transform();
  orbit->authoredAspect = 16.0f / 9.0f;
  struct Case {
    float aspect, scale;
  };
  // The scale is the authored aspect divided by the present one, but at least 1. For 4:3 that is
  // (16/9) / (4/3) = 4/3, and for 9:16 it is 256/81, about 3.16, which turns the limits 3 and 8
  // into about 9.5 and 25.3. For 21:9 the quotient would be about 0.76, so 1 is used.
  const Case cases[] = {{16.0f / 9.0f, 1.0f}, {4.0f / 3.0f, 4.0f / 3.0f}, {9.0f / 16.0f, 256.0f / 81.0f}, {21.0f / 9.0f, 1.0f}};
  for (const Case& c : cases) {
    // No frame runs between this and the checks, so the scale has to follow the camera's aspect at
    // the time of each call.
    camera->aspect = c.aspect;
    EXPECT_NEAR(orbit->DistanceScale(), c.scale, 1e-4f) << c.aspect;
    orbit->Zoom(-10000);
    EXPECT_NEAR(Distance(), 8 * c.scale, 1e-3) << c.aspect;
    orbit->Zoom(10000);
    EXPECT_NEAR(Distance(), 3 * c.scale, 1e-3) << c.aspect;
  }
  // Upright, a camera left closer than the new minimum is put back at it when it hands over.
  camera->aspect = 9.0f / 16.0f;
  // This place is about 4.12 from the target: fine for the plain minimum of 3, too close for the
  // scaled one of about 9.48.
  cameraObject->transform()->SetPosition(targetObject->transform()->position() + Vector3(0, 1, -4));
  orbit->ResetAngles();
  EXPECT_NEAR(Distance(), orbit->MinDistance(), 1e-3);
  orbit->authoredAspect = 0;
  EXPECT_FLOAT_EQ(orbit->DistanceScale(), 1.0f) << "unset: the distances as they are";
}

TEST_F(OrbitCameraTest, DisabledOrWithoutTargetItLeavesTheCameraAlone) {
  script->Drag(1, {100, 200}, {400, 200}, 5);
  engine.loop().RunFrames(7);  // no target
  EXPECT_NEAR(cameraObject->transform()->position().z, 0, 1e-6);

  orbit->target = targetObject->transform();
  orbit->SetEnabled(false);
  script->Drag(10, {100, 200}, {400, 200}, 5);
  // Seven frames have already run, so the second drag is scripted for frame 10, inside this
  // stretch.
  engine.loop().RunFrames(10);
  // If the disabled orbit had followed the 300 pixels, the quarter turn would have carried the
  // camera to x = 5.
  EXPECT_NEAR(cameraObject->transform()->position().x, 10, 1e-6);
}

TEST_F(OrbitCameraTest, EnablingPicksUpFromWhereAScriptedMoveLeftTheCamera) {
  orbit->target = targetObject->transform();
  orbit->SetEnabled(false);
  cameraObject->transform()->SetPosition({15, 1, 5});  // moved by something else meanwhile
  // Enabling must take the angles afresh without a call to ResetAngles. The offset is now (5, 1,
  // 0), on the other side from a positive quarter turn, hence the yaw of -90; its length of about
  // 5.1 is within the limits, so the position is kept.
  orbit->SetEnabled(true);
  EXPECT_NEAR(cameraObject->transform()->position().x, 15, 1e-3);
  EXPECT_NEAR(orbit->yaw(), -90, 1e-2);
  EXPECT_LT(AimError(), 0.1f);
}

TEST_F(OrbitCameraTest, AMovedObjectOtherThanItsOwnIsTheOneThatOrbits) {
  Object* rig = Object::Create("Rig");
  rig->transform()->SetPosition({10, 3, 1});
  // Set before ResetAngles, so that the angles and distance are taken from the rig and not from
  // the camera's own object.
  orbit->movedObject = rig->transform();
  orbit->target = targetObject->transform();
  orbit->ResetAngles();
  orbit->Orbit({300, 0});
  EXPECT_NEAR(cameraObject->transform()->position().z, 0, 1e-6);
  // The rig's offset is (0, 3, -4). A quarter turn moves its horizontal radius of 4 to the side,
  // which puts it at x = 6.
  EXPECT_LT(rig->transform()->position().x, 6.5f);
}

TEST(CameraMainTest, TheMainCameraIsTheLiveOneTaggedMainCamera) {
  Log::SetConsole(false);
  Engine engine;
  EXPECT_EQ(Camera::main(), nullptr);
  Object* other = Object::Create("Other");
  other->AddComponent<Camera>();
  // An enabled camera without the tag is no fallback: there is simply no main camera, and callers
  // have to expect null.
  EXPECT_EQ(Camera::main(), nullptr);
  Object* main = Object::Create("Main");
  main->SetTag(Camera::kMainCameraTag);
  Camera* camera = main->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), camera);
  camera->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(CameraRayTest, AScreenPointGivesTheRayThroughItsPlaceInThePicture) {
  Log::SetConsole(false);
  Engine engine;
  Object* object = Object::Create("Camera");
  object->transform()->SetPosition({1, 2, 3});
  object->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // looking along +x
  Camera* camera = object->AddComponent<Camera>();
  // Half of 90 degrees has a tangent of 1, so the picture's edge is one unit up and, with an
  // aspect of 2, two units to the side for each unit forward.
  camera->fieldOfView = 90;
  camera->aspect = 2;
  const Vector2 screen(200, 100);
  const Ray centre = camera->ScreenPointToRay({100, 50}, screen);
  EXPECT_NEAR(Vector3::Distance(centre.origin, {1, 2, 3}), 0, 1e-5);
  EXPECT_NEAR(Vector3::Distance(centre.direction, {1, 0, 0}), 0, 1e-5);
  // The top edge is half the field of view up; the right edge aspect times as far to the side.
  const Ray top = camera->ScreenPointToRay({100, 100}, screen);
  EXPECT_NEAR(Vector3::Angle(top.direction, {1, 0, 0}), 45, 1e-3);
  // The angle alone would also fit a ray pointing down; this fixes that screen y grows upwards.
  EXPECT_GT(top.direction.y, 0);
  const Ray right = camera->ScreenPointToRay({200, 50}, screen);
  // Forward is +x, so the ray is (1, 0, -2) brought to unit length, with z at about -0.894.
  EXPECT_NEAR(right.direction.z, -2.0f / std::sqrt(5.0f), 1e-5);  // the camera's right is -z
}

}  // namespace
}  // namespace engine
