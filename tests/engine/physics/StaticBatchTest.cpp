// Static solid boxes and spheres share a few simulation objects (one per scene, layer and friction);
// each must still stand for its own collider in casts and contacts, however boxes come and go.
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace engine {
namespace {
using testing::ContactJournal;
using testing::PhysicsScene;

// A row of 2 m boxes, one every 4 m along x, their tops at 2.
std::vector<Object*> Row(int count) {
  std::vector<Object*> boxes;
  for (int i = 0; i < count; ++i) boxes.push_back(PhysicsScene::Box("Box " + std::to_string(i), {4.0f * float(i), 1, 0}, {2, 2, 2}));
  return boxes;
}

Object* BoxBelow(float x) {
  RaycastHit hit;
  if (!Physics::Raycast({x, 20, 0}, Vector3::down, hit)) return nullptr;
  return hit.collider->gameObject();
}

// Boxes leave in an order that moves the last ones into the places of those gone; every ray still
// names the box it met.
TEST(StaticBatch, RaysNameEachBoxAfterOthersLeft) {
  struct Case {
    const char* label;
    std::vector<int> leaving;
  };
  const Case cases[] = {
      {"the first", {0}},
      {"the last", {9}},
      {"a middle one, then the one moved into its place", {4, 9}},
      {"every other one", {0, 2, 4, 6, 8}},
      {"all but one", {0, 1, 2, 3, 4, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PhysicsScene scene;
    std::vector<Object*> boxes = Row(10);
    scene.Steps(2);
    for (int i : c.leaving) boxes[static_cast<std::size_t>(i)]->SetActive(false);
    scene.Steps(1);
    for (int i = 0; i < 10; ++i) {
      SCOPED_TRACE(i);
      const bool gone = std::find(c.leaving.begin(), c.leaving.end(), i) != c.leaving.end();
      EXPECT_EQ(BoxBelow(4.0f * float(i)), gone ? nullptr : boxes[static_cast<std::size_t>(i)]);
    }
    // Back in, each in its own place.
    for (int i : c.leaving) boxes[static_cast<std::size_t>(i)]->SetActive(true);
    scene.Steps(1);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(BoxBelow(4.0f * float(i)), boxes[static_cast<std::size_t>(i)]);
  }
}

// A crate dropped on each of several boxes reports the box it landed on, after boxes before it left
// and after one moved; a box gone takes nothing with it.
TEST(StaticBatch, ContactsNameTheBoxTouched) {
  PhysicsScene scene;
  std::vector<Object*> boxes = Row(8);
  boxes[1]->SetActive(false);
  boxes[7]->transform()->SetPosition({4.0f * 1, 1, 0});  // into the place the leaver had
  std::vector<ContactJournal*> journals;
  for (int i : {0, 1, 3, 6}) {
    Object* crate = PhysicsScene::Box("Crate " + std::to_string(i), {4.0f * float(i), 3, 0}, {1, 1, 1});
    PhysicsScene::Body(crate, 1.0f, true);
    journals.push_back(crate->AddComponent<ContactJournal>());
  }
  scene.Steps(40);
  const Object* expected[] = {boxes[0], boxes[7], boxes[3], boxes[6]};
  for (std::size_t k = 0; k < journals.size(); ++k) {
    SCOPED_TRACE(k);
    ASSERT_FALSE(journals[k]->collisions.empty());
    EXPECT_EQ(journals[k]->collisions.front().gameObject, expected[k]);
    EXPECT_EQ(journals[k]->collisions.front().rigidbody, nullptr);
    EXPECT_NEAR(journals[k]->gameObject()->transform()->position().y, 2.5f, 0.05f) << "resting on the box";
  }
}

// Each box keeps its own friction and layer though they share objects.
TEST(StaticBatch, FrictionAndLayerStayEachBoxsOwn) {
  PhysicsScene scene;
  Object* grippy = PhysicsScene::Box("Grippy", {0, -0.5f, 0}, {20, 1, 4});
  grippy->GetComponent<BoxCollider>()->SetFriction(1.0f);
  Object* slippery = PhysicsScene::Box("Slippery", {0, -0.5f, 10}, {20, 1, 4});
  slippery->GetComponent<BoxCollider>()->SetFriction(0.0f);
  Object* hidden = PhysicsScene::Box("Hidden", {30, 1, 0}, {2, 2, 2});
  hidden->SetLayer(Layers::IgnoreRaycast);
  std::vector<Rigidbody*> sliders;
  for (float z : {0.0f, 10.0f}) {
    Rigidbody* body = PhysicsScene::Body(PhysicsScene::Box("Slider", {-8, 0.5f, z}, {1, 1, 1}), 1.0f, true);
    body->SetVelocity({5, 0, 0});
    sliders.push_back(body);
  }
  scene.Steps(75);
  EXPECT_LT(sliders[0]->velocity().x, 0.5f) << "friction 1 stops it within a second";
  EXPECT_GT(sliders[1]->velocity().x, 4.9f) << "friction 0 lets it slide on";
  EXPECT_EQ(BoxBelow(30), nullptr) << "the rays' default skips Ignore Raycast";
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({30, 20, 0}, Vector3::down, hit, 100.0f, LayerMask(1u << Layers::IgnoreRaycast)));
  EXPECT_EQ(hit.collider->gameObject(), hidden);
  hidden->SetLayer(Layers::Default);
  scene.Steps(1);
  EXPECT_EQ(BoxBelow(30), hidden);
}

// A kinematic body passing through static boxes pushes nothing and hears no collision, as before the
// boxes shared an object, but still senses a static trigger; made dynamic, it is stopped by a box.
TEST(StaticBatch, KinematicBodiesPassStaticBoxesAndStillSenseTriggers) {
  PhysicsScene scene;
  Row(4);
  Object* zone = PhysicsScene::Box("Zone", {8, 1, 0}, {2, 2, 2}, true);
  zone->AddComponent<ContactJournal>();
  Object* mover = PhysicsScene::Box("Mover", {-4, 1, 0}, {1, 1, 1});
  Rigidbody* body = PhysicsScene::Body(mover);
  body->SetIsKinematic(true);
  auto* journal = mover->AddComponent<ContactJournal>();
  for (int i = 1; i <= 56; ++i) {
    body->MovePosition({-4.0f + 0.25f * float(i), 1, 0});
    scene.Steps(1);
  }
  EXPECT_TRUE(journal->collisions.empty());
  EXPECT_NE(std::find(journal->entries.begin(), journal->entries.end(), "enter Zone"), journal->entries.end());
  EXPECT_NEAR(mover->transform()->position().x, 10.0f, 1e-4f);
  body->SetIsKinematic(false);
  body->SetVelocity({10, 0, 0});
  scene.Steps(20);
  ASSERT_FALSE(journal->collisions.empty());
  EXPECT_EQ(journal->collisions.front().gameObject->name(), "Box 3");
  EXPECT_LT(mover->transform()->position().x, 10.6f);
}

}  // namespace
}  // namespace engine
