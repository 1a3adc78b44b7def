// The race's cameras: the intro's cinematic sweep during the countdown and the hand-back to the
// player's view, the camera modes, the photo finish, and the rev counter's needle.
#include "engine/camera/Camera.h"
#include "engine/math/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/ui/RawImage.h"
#include "engine/vehicle/HoodCamera.h"
#include "engine/vehicle/RaceCamera.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "game/race/FinishCamera.h"
#include "game/race/IntroCamera.h"
#include "game/race/NeedleRotation.h"
#include "game/race/PlayerCameraModes.h"
#include "tests/game/race/RaceTestWorld.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using namespace game::testing;

// The angle runs linearly between the ends and is clamped outside them. At 2500 rpm a quarter of
// the 6000 rpm range is covered, so the needle stands a quarter of the 240 degrees down from 120,
// at 60. The high angle may be the smaller number, as it is here.
TEST(RevCounter, TheNeedleSweepsFromItsLowToItsHighAngleOverTheEngineRangeAndStopsAtTheEnds) {
  struct Case {
    float rpm, angle;
  };
  // A dial from 120 degrees at 1000 rpm to -120 at 7000: 40 degrees for every 1000 rpm.
  const Case cases[] = {{1000, 120}, {4000, 0}, {2500, 60}, {7000, -120}, {500, 120}, {0, 120}, {9000, -120}, {6000, -80}};
  for (const Case& c : cases) {
    EXPECT_NEAR(NeedleRotation::NeedleAngle(c.rpm, 120, -120, 1000, 7000), c.angle, 1e-3f) << c.rpm;
  }
  // Equal ends leave a range of zero to divide by, so the low angle, 30, is the answer whatever
  // the rpm.
  EXPECT_EQ(NeedleRotation::NeedleAngle(3000, 30, 60, 2000, 2000), 30.0f);  // no range: held low
}

TEST(RevCounter, TheNeedleFollowsThePlayersEngineAndTheDialTakesTheSpeedAndItsUnit) {
  RaceTestWorld world;
  RacingHudDisplay* hud = MakeHud();
  VehiclePhysics* car = world.MakeCar("Player");
  VehicleSceneManager::Instance().RegisterPlayerVehicle(car);
  Object* dial = Object::Create("RevCounter");
  auto* rev = dial->AddComponent<NeedleRotation>();
  Object* needle = Object::Create("Needle");
  needle->transform()->SetParent(dial->transform());
  rev->needle = needle->transform();
  Object* unit = Object::Create("Unit");
  unit->transform()->SetParent(dial->transform());
  rev->KMHtext = unit->AddComponent<Text>();
  // Unlike the table above, this dial starts at 0 rpm, so even a slow engine is inside the range.
  rev->minAngle = 120;
  rev->maxAngle = -120;
  rev->minEngineRotation = 0;
  rev->maxEngineRotation = 8000;
  world.Frames(2);
  EXPECT_EQ(rev->KMHtext->text, "km/h");
  const float angle = rev->needle->localRotation().eulerAngles().z;
  // The expected angle comes from the car's own engine speed after the frames, so the test depends
  // on no particular rpm.
  const float expected = NeedleRotation::NeedleAngle(car->engineRPM(), 120, -120, 0, 8000);
  // Euler angles may come back a full turn away from the angle set, such as 240 for -120.
  // DeltaAngle compares them round the circle.
  EXPECT_NEAR(Mathf::DeltaAngle(angle, expected), 0.0f, 0.1f);
  (void)hud;
  // Without the car the counter goes.
  Object::DestroyImmediate(car->gameObject());
  // The component removes itself once its car is gone, while the dial object stays and can still
  // be asked for it.
  world.Frames(2);
  EXPECT_EQ(dial->GetComponent<NeedleRotation>(), nullptr);
}

// Mode 0 is the near chase, 1 the far chase, and 2 the hood view, or the overhead view when the
// car has no hood camera. Only the chase modes set the distance and height.
TEST(CameraModes, TheThreePlayerViewsAndAnythingElseChangesNothing) {
  RaceTestWorld world;
  VehiclePhysics* car = world.MakeCar("Player");
  Object* view = Object::Create("PlayerCamera");
  view->AddComponent<Camera>();
  auto* camera = view->AddComponent<RaceCamera>();
  camera->SetTarget(car);
  struct Case {
    int mode;
    bool hood;  // the car has a hood camera
    RaceCameraMode expected;
    float distance, height;
  };
  // The rows share one camera, so their order matters. Hood keeps the 7.0 and 2.4 of the far chase
  // before it, mode 5 keeps everything of the hood row, and the overhead row keeps the 5.8 and 1.8
  // of the near chase before it.
  const Case cases[] = {
      {0, false, RaceCameraMode::ThirdPerson, 5.8f, 1.8f}, {1, false, RaceCameraMode::ThirdPerson, 7.0f, 2.4f},
      {2, true, RaceCameraMode::Hood, 7.0f, 2.4f},         {5, true, RaceCameraMode::Hood, 7.0f, 2.4f},
      {0, true, RaceCameraMode::ThirdPerson, 5.8f, 1.8f},  {2, false, RaceCameraMode::Overhead, 5.8f, 1.8f},
  };
  for (const Case& c : cases) {
    if (c.hood && !car->gameObject()->GetComponentInChildren<HoodCamera>()) {
      Object* hood = Object::Create("Hood");
      hood->transform()->SetParent(car->transform());
      hood->AddComponent<HoodCamera>();
    }
    // Removed at once, not at the end of a frame, because the mode is set right afterwards and
    // must already find the car without a hood camera.
    if (!c.hood) {
      if (HoodCamera* hood = car->gameObject()->GetComponentInChildren<HoodCamera>()) Object::DestroyImmediate(hood->gameObject());
    }
    SetPlayerCameraMode(camera, c.mode);
    EXPECT_EQ(camera->mode(), c.expected) << c.mode;
    EXPECT_FLOAT_EQ(camera->chaseDistance, c.distance) << c.mode;
    EXPECT_FLOAT_EQ(camera->chaseHeight, c.height) << c.mode;
  }
}

// The countdown runs the intro: the camera turns cinematic and follows the rig's lens round the car;
// when the sweep ends the player's view is back, the near chase view when none is stored.
TEST(IntroCamera, TheCountdownSweepsRoundTheCarThenHandsTheCameraBack) {
  RaceTestWorld world;
  LogCapture log;
  RaceSequenceManager* sequence = world.MakeSequence();
  Object::Create("Intro")->AddComponent<IntroCamera>();
  VehiclePhysics* car = world.MakeCar("Player");
  VehicleSceneManager::Instance().RegisterPlayerVehicle(car);
  Object* view = Object::Create("PlayerCamera");
  view->AddComponent<Camera>();
  auto* camera = view->AddComponent<RaceCamera>();
  camera->SetTarget(car);
  // A view unlike the near chase, so the distance and height checked after the sweep must have
  // been set by the hand-back.
  camera->SetChaseView(9, 4);
  Object* rigObject = Object::Create("CinematicCamera");
  Object* lens = Object::Create("Lens");
  lens->transform()->SetParent(rigObject->transform());
  auto* rig = rigObject->AddComponent<IntroCameraRig>();
  rig->lens = lens->transform();
  // A frame of this world lasts 0.125 s, so the sweep takes 16 frames.
  rig->sweepLength = 2.0f;
  auto* behaviour = rigObject->AddComponent<CinematicIntroBehaviour>();
  // The intro has to be listening before the countdown is set, since the state change itself
  // starts it. The log line shows that it is.
  world.Frames(1);
  EXPECT_TRUE(log.Contains("Set cinematic listener"));

  // The camera turns cinematic within this call; no frame is run before the checks.
  sequence->current(RaceSequence::COUNTDOWN);
  EXPECT_TRUE(log.Contains("Set Camera to CINEMATIC"));
  EXPECT_EQ(camera->mode(), RaceCameraMode::Cinematic);
  world.Frames(2);  // a quarter of a second in
  const Vector3 early = view->transform()->position();
  EXPECT_LT(Vector3::Distance(early, lens->transform()->position()), 1e-3f);  // the camera rides the lens
  // A positive product with the car's forward direction puts the camera ahead of the car.
  EXPECT_GT(Vector3::Dot(early - car->transform()->position(), car->transform()->forward()), 0.0f);  // in front
  world.Frames(8);  // 1.25 s: still sweeping
  EXPECT_EQ(behaviour->exits(), 0);
  EXPECT_EQ(camera->mode(), RaceCameraMode::Cinematic);
  // 18 frames make 2.25 s since the countdown began. The exit must be counted once, not again for
  // each frame past the end.
  world.Frames(8);  // past the 2 s sweep
  EXPECT_EQ(behaviour->exits(), 1);
  EXPECT_EQ(camera->mode(), RaceCameraMode::ThirdPerson);
  EXPECT_FLOAT_EQ(camera->chaseDistance, kNearChase.distance);
  EXPECT_FLOAT_EQ(camera->chaseHeight, kNearChase.height);
  // The chase view gets two frames to place the camera; the negative product then puts it behind
  // the car.
  world.Frames(2);
  EXPECT_LT(Vector3::Dot(view->transform()->position() - car->transform()->position(), car->transform()->forward()), 0.0f);
}

// A scene for the photo finish with two cameras at clearly different places, so the position of
// the finish camera tells which view was photographed. The pointers refer to objects of the scene
// and own nothing.
struct PhotoFinishWorld {
  PhotoFinishWorld() {
    sequence = world.MakeSequence();
    Object* photoObject = Object::Create("Photo");
    photo = photoObject->AddComponent<RawImage>();
    Object* finishObject = Object::Create("PhotoFinishCamera");
    finishObject->transform()->SetPosition({5, 2, 30});
    finishCamera = finishObject->AddComponent<Camera>();
    finish = finishObject->AddComponent<FinishCamera>();
    finish->photoFinish = photo;
    Object* main = Object::Create("Main Camera");
    // The tag marks this camera as the main one, whose position a wrecked delivery's picture takes
    // over.
    main->SetTag(Camera::kMainCameraTag);
    main->transform()->SetPosition({-40, 6, 12});
    main->AddComponent<Camera>();
    // One frame before any state change, after which the photo is hidden and the finish camera is
    // off.
    world.Frames(1);
  }
  RaceTestWorld world;
  RaceSequenceManager* sequence = nullptr;
  RawImage* photo = nullptr;
  Camera* finishCamera = nullptr;
  FinishCamera* finish = nullptr;
};

TEST(PhotoFinish, TheResultsTakeOnePictureAFrameLaterAndARestartPutsItAway) {
  PhotoFinishWorld w;
  EXPECT_FALSE(w.photo->gameObject()->activeSelf());
  EXPECT_FALSE(w.finishCamera->enabled());
  EXPECT_EQ(w.finishCamera->targetTexture, FinishCamera::kTextureName);
  // The finish camera goes on with the state change itself. It is still on after one frame, and
  // after the second it is off and the photo is shown.
  w.sequence->current(RaceSequence::RESULTS);
  EXPECT_TRUE(w.finishCamera->enabled());
  w.world.Frames(1);  // the frame of the results, and one more
  EXPECT_TRUE(w.finishCamera->enabled());
  EXPECT_FALSE(w.photo->gameObject()->activeSelf());
  w.world.Frames(1);
  EXPECT_FALSE(w.finishCamera->enabled());
  EXPECT_TRUE(w.photo->gameObject()->activeSelf());
  // A normal finish is photographed from where the camera stands in the scene.
  EXPECT_EQ(w.finish->transform()->position(), Vector3(5, 2, 30));

  // Paused by hand, so the check below proves that going back to LOAD lets the sound run again.
  AudioListener::SetPause(true);
  w.sequence->current(RaceSequence::LOAD);
  EXPECT_FALSE(w.photo->gameObject()->activeSelf());
  EXPECT_FALSE(AudioListener::pause());
  EXPECT_FALSE(w.finishCamera->enabled());
}

// A lost delivery counts as wrecked when the race time is still within the target score.
TEST(PhotoFinish, AWreckedDeliveryIsPhotographedAsThePlayerSawIt) {
  struct Case {
    bool victory;
    float raceTimer;
    bool fromMain;
  };
  // Against a target of 120, a loss at 50 s is a wreck and takes the main camera's place. A loss
  // at 130 s ran out of time, and a win at 90 s is a normal finish, so both keep the scene's own
  // place.
  for (const Case c : {Case{false, 50, true}, Case{false, 130, false}, Case{true, 90, false}}) {
    // A new scene for each case, since a finish camera moved by the first one would start the next
    // from the wrong place.
    PhotoFinishWorld w;
    w.world.garage.challenge.type = ChallengeType::DELIVERY;
    w.world.garage.challenge.targetScore = 120;
    // The outcome and the time must be set before the state, because the camera is placed during
    // the change to RESULTS.
    w.sequence->playerVictory = c.victory;
    w.sequence->raceTimer = c.raceTimer;
    w.sequence->current(RaceSequence::RESULTS);
    EXPECT_EQ(w.finish->transform()->position(), c.fromMain ? Vector3(-40, 6, 12) : Vector3(5, 2, 30)) << c.raceTimer;
  }
}

}  // namespace
}  // namespace game
