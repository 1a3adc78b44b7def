/*
 * Checks the exact overlap test for boxes and spheres against a table of placed pairs whose
 * answers can be worked out by hand. A table row holds plain descriptions; the test loop turns
 * each into a Bullet shape plus a transform and passes the four to SimpleShapesTouch, once in each
 * order. A second test pins down which shape types count as simple, the only ones this table uses.
 */
#include "engine/physics/internal/TriggerOverlap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace engine {
namespace {

constexpr float kQuarterTurn = 1.5707963f;

// Size and placement stay apart, as Bullet wants them: Make builds a shape centred on its own
// origin, and Frame says where that origin sits and how the shape is turned.
struct Shape {
  bool sphere = false;
  btVector3 size{1, 1, 1};  // half extents, or the radius in x
  btVector3 position{0, 0, 0};
  btQuaternion rotation = btQuaternion::getIdentity();

  std::unique_ptr<btCollisionShape> Make() const {
    // Only x is read for a sphere, so the zeros that Ball puts in y and z have no effect.
    if (sphere) return std::make_unique<btSphereShape>(size.x());
    return std::make_unique<btBoxShape>(size);
  }
  btTransform Frame() const { return btTransform(rotation, position); }
};

Shape Box(btVector3 half, btVector3 position, btQuaternion rotation = btQuaternion::getIdentity()) {
  return {false, half, position, rotation};
}
Shape Ball(float radius, btVector3 position) { return {true, btVector3(radius, 0, 0), position}; }

struct Case {
  const char* what;
  Shape a;
  Shape b;
  bool touch;
};

// Each pair sits where bounding boxes overlap, so only the exact shapes decide.
const Case kCases[] = {
    {"spheres meeting at the surface", Ball(1, {0, 0, 0}), Ball(2, {3, 0, 0}), true},
    {"spheres a hair apart", Ball(1, {0, 0, 0}), Ball(2, {3.01f, 0, 0}), false},
    {"sphere into a box corner", Ball(1, {1.6f, 1.6f, 0}), Box({1, 1, 1}, {0, 0, 0}), true},
    {"sphere beside a box corner", Ball(1, {1.8f, 1.8f, 0}), Box({1, 1, 1}, {0, 0, 0}), false},
    {"box beside a sphere corner-on", Box({1, 1, 1}, {0, 0, 0}), Ball(1, {1.8f, 1.8f, 0}), false},
    {"sphere inside a long box", Ball(0.5f, {0, 0, 40}), Box({1, 5, 60}, {0, 0, 0}), true},
    // A long box turned a quarter about y lies along x: a centre inside it is inside in its own axes.
    {"box's centre inside a turned long box", Box({1, 5, 60}, {0, 0, 0}, btQuaternion(btVector3(0, 1, 0), kQuarterTurn)),
     Box({1, 1, 2}, {40, 0, 0}), true},
    {"box off the side of a turned long box", Box({1, 5, 60}, {0, 0, 0}, btQuaternion(btVector3(0, 1, 0), kQuarterTurn)),
     Box({1, 1, 2}, {0, 0, 40}), false},
    {"boxes face to face", Box({1, 1, 1}, {0, 0, 0}), Box({1, 1, 1}, {2, 0, 0}), true},
    {"turned box's corner in", Box({1, 1, 1}, {0, 0, 0}), Box({1, 1, 1}, {2.3f, 0, 0}, btQuaternion(btVector3(0, 1, 0), kQuarterTurn / 2)), true},
    {"turned box's corner short", Box({1, 1, 1}, {0, 0, 0}), Box({1, 1, 1}, {2.5f, 0, 0}, btQuaternion(btVector3(0, 1, 0), kQuarterTurn / 2)), false},
    // Crossed edges: every face normal shows overlap, only the edges' cross product separates.
    {"crossed edges apart", Box({1, 1, 1}, {0, 0, 0}, btQuaternion(btVector3(0, 0, 1), kQuarterTurn / 2)),
     Box({1, 1, 1}, {0, 2.9f, 0}, btQuaternion(btVector3(1, 0, 0), kQuarterTurn / 2)), false},
    {"crossed edges meeting", Box({1, 1, 1}, {0, 0, 0}, btQuaternion(btVector3(0, 0, 1), kQuarterTurn / 2)),
     Box({1, 1, 1}, {0, 2.7f, 0}, btQuaternion(btVector3(1, 0, 0), kQuarterTurn / 2)), true},
};

TEST(TriggerOverlap, ExactShapesDecideWhereBoundsOverlap) {
  for (const Case& c : kCases) {
    const auto a = c.a.Make();
    const auto b = c.b.Make();
    EXPECT_EQ(SimpleShapesTouch(*a, c.a.Frame(), *b, c.b.Frame()), c.touch) << c.what;
    // Touching is symmetric, yet a mixed pair reaches the function as sphere and box or as box and
    // sphere, so both argument orders are held to the same answer.
    EXPECT_EQ(SimpleShapesTouch(*b, c.b.Frame(), *a, c.a.Frame()), c.touch) << c.what << " (swapped)";
  }
}

TEST(TriggerOverlap, OnlyBoxesAndSpheresAreSimple) {
  btBoxShape box(btVector3(1, 1, 1));
  btSphereShape sphere(1);
  btCompoundShape compound;
  btCapsuleShape capsule(1, 2);
  EXPECT_TRUE(IsSimpleShape(&box));
  EXPECT_TRUE(IsSimpleShape(&sphere));
  EXPECT_FALSE(IsSimpleShape(&compound));
  EXPECT_FALSE(IsSimpleShape(&capsule));
  // Null has to be answered with false, not dereferenced.
  EXPECT_FALSE(IsSimpleShape(nullptr));
}

}  // namespace
}  // namespace engine
