/*
 * Checks the transform hierarchy: conversion between local and world values, reparenting, turning,
 * moving and lookup by name. Expected values are worked out by hand for simple angles, and a chain
 * of skewed parents is checked by going there and back. The axes follow from the cases: z is
 * forward, y is up, and a yaw of 90 degrees turns forward to world +x and right to world -z.
 */
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// Compares each component on its own, since rotations leave small float errors. A failure prints
// both vectors in full, not just the component that is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << actual << " vs " << expected;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << actual << " vs " << expected;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << actual << " vs " << expected;
}

class TransformTest : public ::testing::Test {
 protected:
  Transform* Make(const char* name, Transform* parent = nullptr) {
    Transform* t = Object::Create(name)->transform();
    // Passing false keeps the new transform's local values, so a child starts out exactly in its
    // parent's frame.
    if (parent) t->SetParent(parent, false);
    return t;
  }
  // Has to exist before Make creates objects.
  Engine engine;
};

TEST_F(TransformTest, ChildOfRotatedScaledParentSitsWhereTheParentFrameSays) {
  Transform* parent = Make("parent");
  parent->SetPosition({10, 0, 0});
  parent->SetRotation(Quaternion::Euler(0, 90, 0));  // parent's forward is world right, its right is world back
  parent->SetLocalScale({2, 2, 2});
  Transform* child = Make("child", parent);
  // Scaled by 2, this is (2, 0, 6). The 6 along forward goes to world +x and the 2 along right to
  // world -z; adding the parent's position gives (16, 0, -2).
  child->SetLocalPosition({1, 0, 3});
  ExpectNear(child->position(), {10 + 6, 0, -2});
  ExpectNear(child->forward(), {1, 0, 0});
  ExpectNear(child->lossyScale(), {2, 2, 2});

  // The way back: the world offset from the parent is (0, 4, 0), and dividing by the scale of 2
  // gives (0, 2, 0).
  child->SetPosition({10, 4, 0});
  ExpectNear(child->localPosition(), {0, 2, 0});
}

TEST_F(TransformTest, PointsRoundTripThroughAChainOfRotatedNonUniformlyScaledParents) {
  Transform* a = Make("a");
  a->SetPosition({1, 2, 3});
  a->SetRotation(Quaternion::Euler(10, 40, -25));
  // Uneven scale above a rotated child skews space, so the inverse has to undo each level's steps
  // in reverse order; one combined scale and rotation could not do it.
  a->SetLocalScale({1, 2, 0.5f});
  Transform* b = Make("b", a);
  b->SetLocalPosition({-4, 0.5f, 7});
  b->SetLocalRotation(Quaternion::Euler(-70, 15, 5));
  b->SetLocalScale({3, 1, 1.5f});
  const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0, -2, 5}, {100, 20, -30}, {0.001f, 0.002f, -0.003f}};
  for (const Vector3& p : points) {
    // The tolerance is wider here because coordinates up to 100 pass through two levels of float
    // arithmetic each way.
    ExpectNear(b->InverseTransformPoint(b->TransformPoint(p)), p, 1e-3f);
    ExpectNear(b->TransformPoint(b->InverseTransformPoint(p)), p, 1e-3f);
    ExpectNear(b->localToWorldMatrix().MultiplyPoint(p), b->TransformPoint(p), 1e-3f);
    ExpectNear(b->InverseTransformDirection(b->TransformDirection(p)), p, 1e-3f);
    ExpectNear(b->InverseTransformVector(b->TransformVector(p)), p, 1e-3f);
  }
  // Directions ignore scale: a unit direction stays unit.
  EXPECT_NEAR(b->TransformDirection({0, 0, 1}).magnitude(), 1.0f, 1e-5f);
}

TEST_F(TransformTest, SetParentKeepsWorldValuesOrLocalValuesAsAsked) {
  Transform* parent = Make("parent");
  parent->SetPosition({5, 0, 0});
  parent->SetRotation(Quaternion::Euler(0, 180, 0));
  parent->SetLocalScale({2, 2, 2});

  Transform* kept = Make("kept");
  kept->SetPosition({1, 1, 1});
  kept->SetRotation(Quaternion::Euler(0, 30, 0));
  // Local values are recomputed to hold the world ones: position becomes (2, 0.5, -0.5) and scale
  // 0.5 under the parent's scale of 2.
  kept->SetParent(parent, true);
  ExpectNear(kept->position(), {1, 1, 1});
  EXPECT_TRUE(Quaternion::ApproxEqual(kept->rotation(), Quaternion::Euler(0, 30, 0), 1e-4f));
  ExpectNear(kept->lossyScale(), {1, 1, 1});

  Transform* local = Make("local");
  local->SetPosition({1, 1, 1});
  // Local values stay and the world ones change: (1, 1, 1) scaled is (2, 2, 2), the half turn
  // makes it (-2, 2, -2), and adding 5 in x gives (3, 2, -2).
  local->SetParent(parent, false);
  ExpectNear(local->localPosition(), {1, 1, 1});
  ExpectNear(local->position(), {5 - 2, 2, -2});

  kept->SetParent(nullptr, true);
  ExpectNear(kept->position(), {1, 1, 1});
  EXPECT_EQ(kept->parent(), nullptr);
  // Only "local" is left, so detaching also removed "kept" from the parent's list.
  EXPECT_EQ(parent->childCount(), 1);
}

TEST_F(TransformTest, ParentingUnderOwnDescendantIsRefused) {
  Transform* a = Make("a");
  Transform* b = Make("b", a);
  Transform* c = Make("c", b);
  LogCapture log;
  // Accepting either call would close a loop, and a walk up to the root would never end.
  a->SetParent(c);
  a->SetParent(a);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(c->root(), a);
  EXPECT_EQ(log.Count("\"a\" cannot become a child of \"c\", which is below it"), 1);
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTargetWithUpNearWorldUp) {
  Transform* t = Make("eye");
  t->SetPosition({1, 2, 3});
  // None of the targets is straight above or below the eye, where world up could not settle the
  // roll; the last one is steep but still has some z.
  const Vector3 targets[] = {{1, 2, 10}, {-5, 2, 3}, {4, 6, -1}, {1, 0, 3.5f}};
  for (const Vector3& target : targets) {
    t->LookAt(target);
    ExpectNear(t->forward(), (target - t->position()).normalized());
    EXPECT_NEAR(Vector3::Dot(t->right(), Vector3::up), 0.0f, 1e-4f);  // no roll
    EXPECT_GT(t->up().y, 0.0f);
  }
  const Quaternion before = t->rotation();
  // Compared exactly afterwards, so the rotation must be left untouched and not recomputed.
  t->LookAt(t->position());  // no direction: no turn
  EXPECT_EQ(t->rotation(), before);
}

TEST_F(TransformTest, LookAtUnderARotatedParentWorksInWorldSpace) {
  Transform* parent = Make("parent");
  parent->SetRotation(Quaternion::Euler(0, 90, 30));
  Transform* child = Make("child", parent);
  // The target is a world point, so the parent's yaw and roll must be cancelled in the child's
  // local rotation.
  child->LookAt({0, 0, 10});
  ExpectNear(child->forward(), {0, 0, 1});
}

TEST_F(TransformTest, RotateSelfTurnsAboutLocalAxesAndWorldAboutWorldAxes) {
  Transform* self = Make("self");
  self->SetRotation(Quaternion::Euler(0, 0, 90));  // local up is world left
  // After the roll, local right is world up, and a yaw of 90 degrees turns forward to local right,
  // hence (0, 1, 0).
  self->Rotate({0, 90, 0}, Space::Self);           // yaw about local up
  ExpectNear(self->forward(), {0, 1, 0});

  Transform* world = Make("world");
  world->SetRotation(Quaternion::Euler(0, 0, 90));
  world->Rotate({0, 90, 0}, Space::World);  // yaw about world up
  ExpectNear(world->forward(), {1, 0, 0});
}

TEST_F(TransformTest, TranslateSelfMovesAlongLocalAxesWithoutScale) {
  Transform* parent = Make("parent");
  parent->SetLocalScale({3, 3, 3});
  Transform* t = Make("t", parent);
  t->SetRotation(Quaternion::Euler(0, 90, 0));
  // Self is the default space. The turned forward is world +x, and the distance stays 2, not 6,
  // despite the parent's scale of 3.
  t->Translate({0, 0, 2});
  ExpectNear(t->position(), {2, 0, 0});
  t->Translate({0, 1, 0}, Space::World);
  ExpectNear(t->position(), {2, 1, 0});
}

TEST_F(TransformTest, RotateAroundMovesAndTurns) {
  Transform* t = Make("t");
  t->SetPosition({1, 0, 0});
  // Position and rotation get the same quarter turn: the offset +x goes to -z, and forward +z goes
  // to +x.
  t->RotateAround({0, 0, 0}, Vector3::up, 90);
  ExpectNear(t->position(), {0, 0, -1});
  ExpectNear(t->forward(), {1, 0, 0});
}

TEST_F(TransformTest, FindWalksChildNamesAndPaths) {
  Transform* root = Make("root");
  Transform* a = Make("a", root);
  Make("b", root);
  Transform* deep = Make("deep", Make("inner", a));
  EXPECT_EQ(root->childCount(), 2);
  EXPECT_EQ(root->GetChild(0), a);
  EXPECT_EQ(root->Find("a"), a);
  EXPECT_EQ(root->Find("a/inner/deep"), deep);
  EXPECT_EQ(root->Find("deep"), nullptr);  // not a direct child
  EXPECT_EQ(root->Find("a/missing"), nullptr);
  EXPECT_TRUE(deep->IsChildOf(root));
  EXPECT_FALSE(root->IsChildOf(deep));
  // This path starts with the root object's own name, while Transform::Find starts below the
  // transform it is called on.
  EXPECT_EQ(Object::Find("root/a/inner/deep"), deep->gameObject());
  LogCapture log;
  EXPECT_EQ(root->GetChild(5), nullptr);
  EXPECT_EQ(log.Count("Child index 5 out of range for \"root\" (2 children)"), 1);
}

TEST_F(TransformTest, ZeroScaleParentDoesNotProduceInfinities) {
  Transform* parent = Make("flat");
  parent->SetLocalScale({1, 0, 1});
  Transform* child = Make("child", parent);
  // The parent flattens y to 0, so no local y can reach 5. The inverse must not divide by that
  // zero: local values stay finite and the child lands at y 0, with x and z kept.
  child->SetPosition({1, 5, 1});
  const Vector3 local = child->localPosition();
  EXPECT_TRUE(std::isfinite(local.x) && std::isfinite(local.y) && std::isfinite(local.z));
  ExpectNear(child->position(), {1, 0, 1});
}

}  // namespace
}  // namespace engine
