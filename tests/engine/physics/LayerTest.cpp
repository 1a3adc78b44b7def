/*
 * Checks how layer names map to numbers and mask bits, which layer pairs the collision matrix
 * ignores, and what becomes of a collider once its body is gone. The first two tests call
 * LayerMask's static functions with no scene; the last two build a PhysicsScene, and only the body
 * test steps it.
 */
#include "engine/log/Log.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsScene.h"

#include <gtest/gtest.h>

namespace engine {
namespace {
using testing::PhysicsScene;

TEST(LayerMask, DefaultLayersByNameAndMasks) {
  struct Case {
    const char* name;
    int layer;
  };
  // A layer of -1 marks a name the lookup must not find; such rows skip the reverse lookup, which
  // needs a real number.
  for (const Case& c : {Case{"Default", 0}, Case{"Ignore Raycast", 1}, Case{"Road", 2}, Case{"Car", 3},
                        Case{"Car Trigger", 4}, Case{"Traffic", 5}, Case{"No Such Layer", -1}, Case{"", -1}}) {
    EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
    if (c.layer >= 0) {
      EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
    }
  }
  // One bit per layer number: Road (2) gives 4 and Car (3) gives 8, so the mask is 12.
  EXPECT_EQ(LayerMask::GetMask({"Road", "Car"}).value, (1u << 2) | (1u << 3));
  EXPECT_FALSE(LayerMask::DefaultRaycastLayers().Contains(1));
  EXPECT_TRUE(LayerMask::DefaultRaycastLayers().Contains(4));
  // Layers run from 0 to 31, so 32 is outside even the full mask.
  EXPECT_FALSE(LayerMask::Everything().Contains(32));
  EXPECT_EQ(LayerMask::LayerToName(40), "");
}

TEST(LayerMask, NamingALayerRefusesTakenNamesAndNamedLayers) {
  LogCapture log;
  EXPECT_FALSE(LayerMask::SetLayerName(3, "Lorry")) << "layer 3 is \"Car\"";
  EXPECT_FALSE(LayerMask::SetLayerName(20, "Road")) << "the name is taken";
  EXPECT_FALSE(LayerMask::SetLayerName(32, "Beyond"));
  EXPECT_TRUE(log.Contains("LayerMask: layer 3 is already named \"Car\""));
  // The refused call must leave no trace: its name still finds no layer.
  EXPECT_EQ(LayerMask::NameToLayer("Lorry"), -1);
  const LayerMask unknown = LayerMask::GetMask({"Nowhere"});
  EXPECT_EQ(unknown.value, 0u);
  EXPECT_TRUE(log.Contains("LayerMask: unknown layer \"Nowhere\""));
}

TEST(CollisionMatrix, CarTriggersMeetOnlyCarBodies) {
  PhysicsScene scene;
  const int trigger = Layers::CarTrigger;
  // True means the pair is ignored, so these layers never meet the trigger layer.
  for (int other : {Layers::Default, Layers::IgnoreRaycast, Layers::Road, Layers::CarTrigger})
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(trigger, other)) << other;
  for (int other : {Layers::Car, Layers::Traffic}) EXPECT_FALSE(Physics::GetIgnoreLayerCollision(trigger, other)) << other;
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(Layers::Car, Layers::Road));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(Layers::Default, Layers::Default));
}

TEST(Rigidbody, RemovingTheBodyLeavesItsCollidersStatic) {
  PhysicsScene scene;
  Object* crate = PhysicsScene::Box("Crate", {0, 5, 0}, {1, 1, 1});
  Rigidbody* body = PhysicsScene::Body(crate, 1.0f, true);
  scene.Steps(10);
  const float y = crate->transform()->position().y;
  EXPECT_LT(y, 5.0f);
  // Only the Rigidbody component goes; the crate and its BoxCollider stay in the scene.
  Object::DestroyImmediate(body);
  scene.Steps(10);
  EXPECT_FLOAT_EQ(crate->transform()->position().y, y) << "nothing moves it any more";
  RaycastHit hit;
  // The ray starts above the crate, the only collider here, and must still hit it, now with no
  // body attached.
  ASSERT_TRUE(Physics::Raycast({0, 20, 0}, Vector3::down, hit));
  EXPECT_EQ(hit.collider, crate->GetComponent<BoxCollider>());
  EXPECT_EQ(hit.rigidbody, nullptr);
}

}  // namespace
}  // namespace engine
