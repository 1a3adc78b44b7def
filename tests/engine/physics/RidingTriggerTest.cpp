#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsScene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace engine {
namespace {
using testing::ContactJournal;
using testing::PhysicsScene;
using Entries = std::vector<std::string>;

int Count(const Entries& entries, const std::string& entry) {
  return static_cast<int>(std::count(entries.begin(), entries.end(), entry));
}

// A car body on the car layer carrying a perception sphere on the "Car Trigger" layer, as the AI's cars do.
ContactJournal* CarWithSensor(const std::string& name, const Vector3& at, float reach) {
  Object* body = PhysicsScene::Box("Car " + name, at, {1, 1, 1});
  body->SetLayer(Layers::Car);
  PhysicsScene::Body(body);
  Object* sensor = Object::Create("Sensor " + name);
  sensor->SetLayer(Layers::CarTrigger);
  sensor->transform()->SetParent(body->transform(), false);
  auto* sphere = sensor->AddComponent<SphereCollider>();
  sphere->SetRadius(reach);
  sphere->SetIsTrigger(true);
  return sensor->AddComponent<ContactJournal>();
}

// What a riding volume may sense is worked out once and kept; every change of what it rests on must
// show from the next step: a body's layer, the collision matrix, a body joining the world.
TEST(RidingTrigger, SensesWhatLaterLayerAndMatrixChangesAllow) {
  PhysicsScene scene;
  ContactJournal* sensor = CarWithSensor("A", {0, 1, 0}, 10.0f);
  Object* other = PhysicsScene::Box("Other", {5, 1, 0}, {1, 1, 1});
  PhysicsScene::Body(other);
  scene.Steps(1);
  EXPECT_EQ(Count(sensor->Take(), "enter Other"), 0) << "the car trigger layer does not sense the default layer";

  other->SetLayer(Layers::Traffic);
  scene.Steps(1);
  EXPECT_EQ(Count(sensor->Take(), "enter Other"), 1) << "moved onto a sensed layer";

  Physics::IgnoreLayerCollision(Layers::CarTrigger, Layers::Traffic);
  scene.Steps(1);
  EXPECT_EQ(Count(sensor->Take(), "exit Other"), 1) << "the matrix no longer lets them meet";

  Physics::IgnoreLayerCollision(Layers::CarTrigger, Layers::Traffic, false);
  Object* late = PhysicsScene::Box("Late", {-5, 1, 0}, {1, 1, 1});
  late->SetLayer(Layers::Car);
  PhysicsScene::Body(late);
  scene.Steps(1);
  const Entries seen = sensor->Take();
  EXPECT_EQ(Count(seen, "enter Other"), 1) << "let meet again";
  EXPECT_EQ(Count(seen, "enter Late"), 1) << "a body that joined after the first step";
  EXPECT_EQ(Count(seen, "enter Car A"), 0) << "never its own body";
}

// Riding volumes on the "Car Trigger" layer do not sense each other until the matrix lets them.
TEST(RidingTrigger, RidingVolumesMeetOnceTheMatrixAllowsTheirLayers) {
  PhysicsScene scene;
  ContactJournal* a = CarWithSensor("A", {0, 1, 0}, 3.0f);
  ContactJournal* b = CarWithSensor("B", {5.5f, 1, 0}, 3.0f);  // the spheres overlap, the bodies stay out
  scene.Steps(1);
  EXPECT_EQ(Count(a->Take(), "enter Sensor B"), 0);
  EXPECT_EQ(Count(b->Take(), "enter Sensor A"), 0);

  Physics::IgnoreLayerCollision(Layers::CarTrigger, Layers::CarTrigger, false);
  scene.Steps(1);
  EXPECT_EQ(Count(a->Take(), "enter Sensor B"), 1);
  EXPECT_EQ(Count(b->Take(), "enter Sensor A"), 1);
}

// A riding volume's shape rebuilt (a new radius) is tested as it is now, not as it was planned.
TEST(RidingTrigger, ARebuiltVolumeSensesWithItsNewShape) {
  PhysicsScene scene;
  ContactJournal* sensor = CarWithSensor("A", {0, 1, 0}, 2.0f);
  Object* other = PhysicsScene::Box("Other", {6, 1, 0}, {1, 1, 1});
  other->SetLayer(Layers::Car);
  PhysicsScene::Body(other);
  scene.Steps(1);
  EXPECT_EQ(Count(sensor->Take(), "enter Other"), 0);

  Object::Find("Sensor A")->GetComponent<SphereCollider>()->SetRadius(6.0f);
  scene.Steps(1);
  EXPECT_EQ(Count(sensor->Take(), "enter Other"), 1);
}

// A body's part that game code turns after the first step is sensed where it reaches now: a bar
// along x turned a quarter about y reaches a riding sphere 4.5 m along z that it missed before.
TEST(RidingTrigger, APartTurnedInItsBodyIsSensedTurned) {
  PhysicsScene scene;
  Object* car = PhysicsScene::Box("Car", {0, 1, 10}, {1, 1, 1});
  PhysicsScene::Body(car);
  Object* sensor = Object::Create("Sensor");
  sensor->transform()->SetParent(car->transform(), false);
  sensor->transform()->SetLocalPosition({0, 0, -5.5f});
  auto* sphere = sensor->AddComponent<SphereCollider>();
  sphere->SetRadius(0.5f);
  sphere->SetIsTrigger(true);
  auto* journal = sensor->AddComponent<ContactJournal>();
  Object* holder = PhysicsScene::Box("Holder", {0, 1, 0}, {1, 1, 1});
  PhysicsScene::Body(holder);
  Object* bar = Object::Create("Bar");
  bar->transform()->SetParent(holder->transform(), false);
  bar->AddComponent<BoxCollider>()->SetSize({10, 0.2f, 0.2f});
  scene.Steps(1);
  EXPECT_EQ(Count(journal->Take(), "enter Bar"), 0);

  bar->transform()->SetLocalRotation(Quaternion::Euler(0, 90, 0));
  scene.Steps(1);
  EXPECT_EQ(Count(journal->Take(), "enter Bar"), 1);
}

// A sphere volume's frame is its centre alone; the centre still turns with its object. Both a static
// zone and a volume riding a body, turned a quarter about y with the centre 5 m along their z: the
// sphere sits 5 m along world x.
TEST(RidingTrigger, ATurnedSphereSensesAroundItsTurnedCentre) {
  for (const bool riding : {false, true}) {
    PhysicsScene scene;
    Object* holder = PhysicsScene::Box("Holder", {0, 1, 0}, {1, 1, 1}, !riding);
    if (riding) PhysicsScene::Body(holder);
    holder->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    Object* sensor = Object::Create("Sensor");
    sensor->transform()->SetParent(holder->transform(), false);
    auto* sphere = sensor->AddComponent<SphereCollider>();
    sphere->SetCenter({0, 0, 5});
    sphere->SetRadius(1.0f);
    sphere->SetIsTrigger(true);
    auto* journal = sensor->AddComponent<ContactJournal>();
    Object* beside = PhysicsScene::Box("Beside", {5, 1, 0}, {0.5f, 0.5f, 0.5f});
    PhysicsScene::Body(beside);
    Object* ahead = PhysicsScene::Box("Ahead", {0, 1, 5}, {0.5f, 0.5f, 0.5f});
    PhysicsScene::Body(ahead);
    scene.Steps(1);
    const Entries seen = journal->Take();
    EXPECT_EQ(Count(seen, "enter Beside"), 1) << (riding ? "riding" : "static");
    EXPECT_EQ(Count(seen, "enter Ahead"), 0) << (riding ? "riding" : "static");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 1, -10}, Vector3::forward, hit, Physics::kInfinity, LayerMask::Everything(), true));
    EXPECT_EQ(hit.collider, sphere) << (riding ? "riding" : "static");
    EXPECT_NEAR(hit.point.z, -1.0f, 1e-3f) << (riding ? "riding" : "static");
  }
}

}  // namespace
}  // namespace engine
