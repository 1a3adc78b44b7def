/*
 * Drives single bodies through a stepped scene and compares the resulting motion with values
 * worked out by hand. Each test builds its own scene first, makes boxes, gives them bodies, then
 * alternates changes made by game code with a number of fixed steps of 0.02 s, so 50 steps are one
 * second. The checks read both the body and its object's transform, because the simulation writes
 * one and game code may write the other.
 */
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsScene.h"

#include <gtest/gtest.h>

namespace engine {
namespace {
using testing::PhysicsScene;

TEST(Rigidbody, FallsUnderGravityAndItsObjectFollows) {
  PhysicsScene scene;
  Object* ball = PhysicsScene::Box("Ball", {0, 100, 0}, {1, 1, 1});
  Rigidbody* body = PhysicsScene::Body(ball, 1.0f, true);
  body->SetAngularDrag(0.0f);
  scene.Steps(50);  // 1 s
  // Semi-implicit Euler: v = g t, y drops by g dt^2 n(n+1)/2.
  EXPECT_NEAR(body->velocity().y, -9.81f, 1e-3f);
  // The sum gives a drop of 5.003 m, not the 4.905 m of g t^2 / 2; the 1 mm tolerance tells the
  // two apart, so a change of step length or integrator shows here.
  EXPECT_NEAR(ball->transform()->position().y, 100.0f - 9.81f * 0.02f * 0.02f * 50 * 51 / 2, 1e-3f);
  EXPECT_NEAR(body->position().y, ball->transform()->position().y, 1e-5f);
}

TEST(Rigidbody, TeleportByTransformMovesTheBodyAndKeepsItsVelocity) {
  PhysicsScene scene;
  Object* box = PhysicsScene::Box("Box", {0, 0, 0}, {1, 1, 1});
  Rigidbody* body = PhysicsScene::Body(box);
  body->SetVelocity({1, 0, 0});
  scene.Steps(10);
  box->transform()->SetPositionAndRotation({50, 3, 0}, Quaternion::AngleAxis(90, Vector3::up));
  // No step runs between the teleport and this ray, so the query itself has to see the new pose.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({50, 10, 0}, Vector3::down, hit)) << "a cast sees the body at its new place";
  EXPECT_EQ(hit.rigidbody, body);
  scene.Steps(10);
  // Ten steps at 1 m/s add 0.2 m to the 50 it was put at; the quarter turn does not turn the
  // velocity, which stays along world x.
  EXPECT_NEAR(box->transform()->position().x, 50.2f, 1e-3f);
  EXPECT_NEAR(box->transform()->position().y, 3.0f, 1e-4f);
  EXPECT_TRUE(Quaternion::ApproxEqual(box->transform()->rotation(), Quaternion::AngleAxis(90, Vector3::up), 1e-4f));
  EXPECT_TRUE(Vector3::ApproxEqual(body->velocity(), {1, 0, 0}, 1e-4f));
}

TEST(Rigidbody, SwitchedOffAndOnComesBackAtRestWhereItIsPut) {
  PhysicsScene scene;
  Object* car = PhysicsScene::Box("Car", {0, 0, 0}, {1, 1, 1});
  Rigidbody* body = PhysicsScene::Body(car);
  body->SetVelocity({20, 0, 0});
  scene.Steps(5);
  car->SetActive(false);
  car->transform()->SetPosition({0, 0, 500});
  scene.Steps(5);
  EXPECT_EQ(car->transform()->position(), Vector3(0, 0, 500)) << "nothing simulates a switched-off body";
  car->SetActive(true);
  // Had the 20 m/s survived the switch, these five steps would carry the car 2 m along x.
  scene.Steps(5);
  EXPECT_TRUE(Vector3::ApproxEqual(car->transform()->position(), {0, 0, 500}, 1e-5f));
  EXPECT_EQ(body->velocity(), Vector3::zero);
}

TEST(Rigidbody, KinematicBodyIsMovedOnlyByGameCodeAndPushesOthers) {
  PhysicsScene scene;
  Object* pusher = PhysicsScene::Box("Pusher", {0, 0, 0}, {1, 1, 1});
  Rigidbody* kinematic = PhysicsScene::Body(pusher);
  kinematic->SetIsKinematic(true);
  Object* crate = PhysicsScene::Box("Crate", {2, 0, 0}, {1, 1, 1});
  PhysicsScene::Body(crate);
  for (int i = 1; i <= 50; ++i) {
    kinematic->MovePosition({0.05f * i, 0, 0});
    scene.Steps(1);
  }
  EXPECT_NEAR(pusher->transform()->position().x, 2.5f, 1e-4f);
  // The faces meet once the pusher's centre reaches x 1; with the pusher at 2.5, a crate just
  // touching it is centred at 3.5, so 2.9 leaves slack for overlap.
  EXPECT_GT(crate->transform()->position().x, 2.9f) << "the crate was pushed ahead";
  kinematic->AddForce({1000, 0, 0});
  scene.Steps(5);
  EXPECT_NEAR(pusher->transform()->position().x, 2.5f, 1e-4f) << "forces do not move a kinematic body";
}

TEST(Rigidbody, ForcesImpulsesAndSleep) {
  PhysicsScene scene;
  Object* box = PhysicsScene::Box("Box", {0, 0, 0}, {1, 1, 1});
  Rigidbody* body = PhysicsScene::Body(box, 2.0f);
  body->AddForce({100, 0, 0});  // 50 m/s^2 for one step
  scene.Steps(1);
  EXPECT_NEAR(body->velocity().x, 1.0f, 1e-4f);
  scene.Steps(1);
  EXPECT_NEAR(body->velocity().x, 1.0f, 1e-4f) << "a force lasts one step";
  body->AddForce({0, 4, 0}, ForceMode::Impulse);
  EXPECT_NEAR(body->velocity().y, 2.0f, 1e-4f) << "an impulse acts at once";
  // A velocity change leaves the mass out, so 3 stays 3 m/s, while the impulse of 4 above was
  // divided by the 2 kg.
  body->AddForce({0, 0, 3}, ForceMode::VelocityChange);
  EXPECT_NEAR(body->velocity().z, 3.0f, 1e-4f);
  body->Sleep();
  EXPECT_TRUE(body->IsSleeping());
  const Vector3 before = box->transform()->position();
  scene.Steps(5);
  EXPECT_EQ(box->transform()->position(), before);
  body->WakeUp();
  EXPECT_FALSE(body->IsSleeping());
}

TEST(Rigidbody, CentreOfMassMovesTheBodyFrameNotTheObject) {
  PhysicsScene scene;
  Object* box = PhysicsScene::Box("Box", {0, 5, 0}, {2, 2, 2});
  Rigidbody* body = PhysicsScene::Body(box);
  body->SetCenterOfMass({0, -0.5f, 0});
  scene.Steps(1);
  EXPECT_TRUE(Vector3::ApproxEqual(box->transform()->position(), {0, 5, 0}, 1e-5f));
  // Spinning about the centre of mass swings the object's origin around it.
  body->SetAngularVelocity({0, 0, 3.14159265f});  // half a turn per second about z
  // The centre of mass lies at y 4.5 with the origin 0.5 m above it; half a turn in one second
  // puts the origin 0.5 m below, at y 4.
  scene.Steps(50);
  EXPECT_TRUE(Vector3::ApproxEqual(box->transform()->position(), {0, 4, 0}, 2e-2f));
}

}  // namespace
}  // namespace engine
