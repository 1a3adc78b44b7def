// Static colliders are taken into the simulation once and looked at again only when something they
// hang on changes. Each case lets a box settle for some steps under two levels of parents, then changes
// it the way game code might, and asks a ray where the box is now.
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace engine {
namespace {
using testing::PhysicsScene;

struct Rig {
  Object* root = nullptr;
  Object* holder = nullptr;
  Object* box = nullptr;
  Object* elsewhere = nullptr;  // another root, 40 m along x
};

// A 2 m box with its top at 2, at the origin, below a holder and a root; another root stands apart.
Rig MakeRig() {
  Rig rig;
  rig.root = Object::Create("Root");
  rig.holder = Object::Create("Holder");
  rig.holder->transform()->SetParent(rig.root->transform());
  rig.box = PhysicsScene::Box("Box", {0, 1, 0}, {2, 2, 2});
  rig.box->transform()->SetParent(rig.holder->transform());
  rig.elsewhere = Object::Create("Elsewhere");
  rig.elsewhere->transform()->SetPosition({40, 0, 0});
  return rig;
}

struct Probe {
  Vector3 at;                  // x and z of a ray straight down from 20 m
  std::optional<float> top;    // where it meets the box, or no box there
  bool onABody = false;        // the box belongs to a body there
};

TEST(StaticCollider, EveryChangeGameCodeMakesIsSeenAfterItSettled) {
  struct Case {
    const char* label;
    std::function<void(Rig&)> change;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"the box itself moved", [](Rig& r) { r.box->transform()->SetPosition({10, 1, 0}); },
       {{{0, 0, 0}, std::nullopt}, {{10, 0, 0}, 2.0f}}},
      {"its holder moved", [](Rig& r) { r.holder->transform()->SetLocalPosition({0, 3, 0}); },
       {{{0, 0, 0}, 5.0f}}},
      {"the root moved", [](Rig& r) { r.root->transform()->SetPosition({0, 0, -12}); },
       {{{0, 0, 0}, std::nullopt}, {{0, 0, -12}, 2.0f}}},
      {"the root turned about a far point",
       [](Rig& r) { r.root->transform()->RotateAround({5, 0, 0}, Vector3::up, 180.0f); },
       {{{0, 0, 0}, std::nullopt}, {{10, 0, 0}, 2.0f}}},
      {"the holder grew twice as large", [](Rig& r) { r.holder->transform()->SetLocalScale({2, 2, 2}); },
       {{{0, 0, 0}, 4.0f}, {{1.8f, 0, 0}, 4.0f}}},
      {"the box went to another root", [](Rig& r) { r.box->transform()->SetParent(r.elsewhere->transform(), false); },
       {{{0, 0, 0}, std::nullopt}, {{40, 0, 0}, 2.0f}}},
      {"the box's layer left the rays' default",
       [](Rig& r) { r.box->SetLayer(LayerMask::NameToLayer("Ignore Raycast")); }, {{{0, 0, 0}, std::nullopt}}},
      {"its holder became a body", [](Rig& r) { PhysicsScene::Body(r.holder, 1.0f, false); },
       {{{0, 0, 0}, 2.0f, true}}},
      {"the box went below a body",
       [](Rig& r) {
         PhysicsScene::Body(r.elsewhere, 1.0f, false);
         r.box->transform()->SetParent(r.elsewhere->transform(), false);
       },
       {{{40, 0, 0}, 2.0f, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PhysicsScene scene;
    Rig rig = MakeRig();
    scene.Steps(5);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, Vector3::down, hit));
    ASSERT_EQ(hit.collider->gameObject(), rig.box);
    c.change(rig);
    scene.Steps(2);
    for (const Probe& p : c.probes) {
      SCOPED_TRACE(p.at.x);
      const bool found = Physics::Raycast(p.at + Vector3(0, 20, 0), Vector3::down, hit);
      ASSERT_EQ(found, p.top.has_value());
      if (!found) continue;
      EXPECT_EQ(hit.collider->gameObject(), rig.box);
      EXPECT_NEAR(hit.point.y, *p.top, 1e-3f);
      EXPECT_EQ(hit.rigidbody != nullptr, p.onABody);
    }
  }
}

// After a move to another parent, that parent's moves carry the box too.
TEST(StaticCollider, FollowsTheParentItWasMovedUnder) {
  PhysicsScene scene;
  Rig rig = MakeRig();
  scene.Steps(3);
  rig.box->transform()->SetParent(rig.elsewhere->transform(), false);
  scene.Steps(3);
  rig.elsewhere->transform()->SetPosition({-30, 0, 0});
  scene.Steps(1);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({40, 20, 0}, Vector3::down, hit));
  ASSERT_TRUE(Physics::Raycast({-30, 20, 0}, Vector3::down, hit));
  EXPECT_EQ(hit.collider->gameObject(), rig.box);
}

// A body that moves past settled static boxes still hits them, and one of many boxes moved by game code
// stops it where it now stands.
TEST(StaticCollider, ABodyMeetsTheWallWhereGameCodePutIt) {
  PhysicsScene scene;
  std::vector<Object*> walls;
  for (int i = 0; i < 50; ++i) walls.push_back(PhysicsScene::Box("Wall", {float(i) * 4.0f + 100.0f, 1, 0}, {1, 2, 4}));
  Object* crate = PhysicsScene::Box("Crate", {0, 1, 0}, {1, 1, 1});
  Rigidbody* body = PhysicsScene::Body(crate);
  auto* journal = crate->AddComponent<testing::ContactJournal>();
  scene.Steps(5);
  walls[7]->transform()->SetPosition({6, 1, 0});
  body->SetVelocity({10, 0, 0});
  scene.Steps(50);
  ASSERT_FALSE(journal->collisions.empty());
  EXPECT_EQ(journal->collisions.front().gameObject, walls[7]);
  EXPECT_LT(crate->transform()->position().x, 6.0f);
}

}  // namespace
}  // namespace engine
