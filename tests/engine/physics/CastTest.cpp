/*
 * Checks ray casts, sphere casts, closest points and the refusal of broken meshes in small scenes.
 * Each test makes its PhysicsScene first and then fills it with roads, boxes and bodies. Questions
 * go either to Physics, which searches the whole scene, or straight to one collider. Objects that
 * were just made, moved or put on another layer have to be found as they now are, with no step in
 * between.
 */
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsScene.h"

#include <gtest/gtest.h>

namespace engine {
namespace {
using testing::PhysicsScene;

TEST(Raycast, DownwardRayFindsTheRoadJustMade) {
  PhysicsScene scene;
  Object* road = PhysicsScene::Road(50.0f, 1.5f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({3, 10, -4}, Vector3::down, hit));
  EXPECT_TRUE(Vector3::ApproxEqual(hit.point, {3, 1.5f, -4}, 1e-4f));
  EXPECT_TRUE(Vector3::ApproxEqual(hit.normal, Vector3::up, 1e-4f));
  EXPECT_NEAR(hit.distance, 8.5f, 1e-4f);
  EXPECT_EQ(hit.collider, road->GetComponent<MeshCollider>());
  // The road has no Rigidbody, so this stays null although the collider and the transform are
  // filled in.
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_EQ(hit.transform, road->transform());
}

TEST(Raycast, MovedRoadIsFoundWhereItNowIs) {
  PhysicsScene scene;
  Object* road = PhysicsScene::Road(5.0f);
  // The step runs with the road at its first place; the move after it has to reach the casts
  // without another step.
  scene.Steps(1);
  road->transform()->SetPosition({100, 2, 0});
  RaycastHit hit;
  // The road reaches 5 m from its centre, so nothing is left below x = 0.
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::down, hit));
  ASSERT_TRUE(Physics::Raycast({100, 10, 0}, Vector3::down, hit));
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-4f);
}

TEST(Raycast, DistanceMaskAndTriggersLimitWhatIsHit) {
  PhysicsScene scene;
  PhysicsScene::Road(50.0f);
  // Spans y 2 to 4 above the road, so a downward ray that counts triggers meets it first, at y 4.
  Object* volume = PhysicsScene::Box("Volume", {0, 3, 0}, {4, 2, 4}, true);
  Object* crate = PhysicsScene::Box("Crate", {10, 0.5f, 0}, {1, 1, 1});
  crate->SetLayer(LayerMask::NameToLayer("Ignore Raycast"));

  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::down, hit, 9.9f)) << "the road is 10 m below";
  EXPECT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down, hit, 10.1f));

  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down, hit));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Road") << "trigger volumes are passed through";
  // The last argument lets the cast hit trigger volumes.
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down, hit, Physics::kInfinity,
                               LayerMask::DefaultRaycastLayers(), true));
  EXPECT_EQ(hit.collider, volume->GetComponent<BoxCollider>());
  EXPECT_NEAR(hit.point.y, 4.0f, 1e-3f);

  ASSERT_TRUE(Physics::Raycast({10, 10, 0}, Vector3::down, hit));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Road") << "\"Ignore Raycast\" is left out by default";
  ASSERT_TRUE(Physics::Raycast({10, 10, 0}, Vector3::down, hit, Physics::kInfinity, LayerMask::Everything()));
  EXPECT_EQ(hit.collider, crate->GetComponent<BoxCollider>());

  // The road does lie below, but its layer is not in the mask.
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::down, hit, Physics::kInfinity, LayerMask::GetMask({"Car"})));
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::zero, hit)) << "no direction, no hit";
}

TEST(Raycast, HitsTheRightChildOfABodyWithSeveralColliders) {
  PhysicsScene scene;
  Object* car = PhysicsScene::Box("Car", {0, 1, 0}, {2, 1, 4});
  PhysicsScene::Body(car);
  Object* roof = PhysicsScene::Box("Roof", {0, 2, 0}, {1, 0.5f, 1});
  // The roof keeps its place in the world when it gets a parent: its top is expected at 2 + 0.25 =
  // 2.25, not 1 m higher by the car's own position.
  roof->transform()->SetParent(car->transform());
  roof->SetLayer(LayerMask::NameToLayer("Traffic"));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down, hit));
  EXPECT_EQ(hit.collider, roof->GetComponent<BoxCollider>());
  // The roof is given no body of its own, so a hit on it reports the body of its parent.
  EXPECT_EQ(hit.rigidbody, car->GetComponent<Rigidbody>());
  EXPECT_NEAR(hit.point.y, 2.25f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down, hit, Physics::kInfinity, LayerMask::GetMask({"Default"})));
  EXPECT_EQ(hit.collider, car->GetComponent<BoxCollider>()) << "the roof's layer is masked out";
  EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
}

TEST(SphereCast, StopsWhereTheSphereFirstTouches) {
  PhysicsScene scene;
  PhysicsScene::Box("Wall", {0, 1, 20}, {10, 2, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.5f, Vector3::forward, hit, 50.0f));
  EXPECT_NEAR(hit.distance, 19.0f, 0.02f);  // wall face at z 19.5, minus the radius
  // The distance is how far the centre of the sphere travels, while the point is the contact on
  // the wall, one radius further on.
  EXPECT_NEAR(hit.point.z, 19.5f, 0.02f);
  EXPECT_TRUE(Vector3::ApproxEqual(hit.normal, Vector3::back, 1e-3f));
  // After 18 m the front of the sphere is at z 18.5, still 1 m short of the face.
  EXPECT_FALSE(Physics::SphereCast({0, 1, 0}, 0.5f, Vector3::forward, hit, 18.0f));
  // The wall ends at x 5 and the sphere sweeps x 19.5 to 20.5.
  EXPECT_FALSE(Physics::SphereCast({20, 1, 0}, 0.5f, Vector3::forward, hit, 50.0f)) << "passes beside the wall";
}

TEST(ClosestPoint, BoxSphereAndMeshGiveTheNearestSurfacePoint) {
  PhysicsScene scene;
  Object* box = PhysicsScene::Box("Box", {10, 0, 0}, {2, 2, 2});
  box->transform()->SetRotation(Quaternion::AngleAxis(45, Vector3::up));
  box->transform()->SetLocalScale({2, 1, 1});
  auto* boxCollider = box->GetComponent<BoxCollider>();
  // The box's local x axis (half length 2 after scaling) points along (1,0,-1)/sqrt2.
  const Vector3 axis = Quaternion::AngleAxis(45, Vector3::up) * Vector3::right;
  EXPECT_TRUE(Vector3::ApproxEqual(boxCollider->ClosestPoint(Vector3(10, 0, 0) + axis * 5.0f),
                                   Vector3(10, 0, 0) + axis * 2.0f, 1e-4f));
  EXPECT_TRUE(Vector3::ApproxEqual(boxCollider->ClosestPoint({10.2f, 0.3f, 0}), {10.2f, 0.3f, 0}, 1e-5f))
      << "a point inside is its own closest point";

  Object* ball = Object::Create("Ball");
  ball->transform()->SetPosition({0, 5, 0});
  auto* sphere = ball->AddComponent<SphereCollider>();
  sphere->SetRadius(1.0f);
  // The centre is an offset from the object, so the middle of the ball is at (0, 6, 0) and the
  // nearest point towards z 10 lies one radius along z.
  sphere->SetCenter({0, 1, 0});
  EXPECT_TRUE(Vector3::ApproxEqual(sphere->ClosestPoint({0, 6, 10}), {0, 6, 1}, 1e-5f));

  Object* road = PhysicsScene::Road(5.0f, 1.0f);
  auto* mesh = road->GetComponent<MeshCollider>();
  EXPECT_TRUE(Vector3::ApproxEqual(mesh->ClosestPoint({1, 4, 2}), {1, 1, 2}, 1e-5f));
  // At the road's height but 4 m beyond its side, the nearest point is on the edge, at x 5.
  EXPECT_TRUE(Vector3::ApproxEqual(mesh->ClosestPoint({9, 1, 0}), {5, 1, 0}, 1e-5f));
}

TEST(MeshCollider, RefusesBrokenMeshesAndKeepsThePreviousOne) {
  PhysicsScene scene;
  Object* road = PhysicsScene::Road(5.0f);
  auto* mesh = road->GetComponent<MeshCollider>();
  LogCapture log;
  // Each call breaks one rule only: the first has a whole triangle with an index past 2, the
  // second has valid indices but too few of them.
  EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7}));
  EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}));
  EXPECT_TRUE(log.Contains("MeshCollider: index 7 outside the 3 vertices"));
  EXPECT_TRUE(log.Contains("MeshCollider: 2 indices do not make whole triangles"));
  // The point (4, 4) lies outside the small refused triangle, so only the earlier mesh can give
  // this hit.
  EXPECT_TRUE(Physics::Raycast({4, 5, 4}, Vector3::down)) << "the earlier road still stands";
}

}  // namespace
}  // namespace engine
