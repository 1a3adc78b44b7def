#include "game/track/RoadGeometry.h"

#include "game/track/RaceTrackManager.h"

#include "TrackRings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

using testing::Lane;
using testing::StraightRing;

TEST(RoadGeometry, TheSurfaceJoinsTheWallNodesOfEachSection) {
  RaceTrackManager track;
  StraightRing(track, 0, 50, 10, {Lane(0.5f)});  // six interfaces, six sections (one closing back)
  TriangleMesh mesh = RoadSurfaceMesh(track);
  EXPECT_EQ(mesh.triangleCount(), 2 * 6);
  // Section 1 runs from interface 0 to interface 1: its triangles use only their wall nodes.
  TriangleMesh one = RoadSurfaceMesh(track, 1, 1);
  ASSERT_EQ(one.triangleCount(), 2);
  std::vector<Vector3> corners = {Vector3(-4, 0, 0), Vector3(4, 0, 0), Vector3(-4, 0, 10), Vector3(4, 0, 10)};
  EXPECT_EQ(one.vertices, corners);
}

TEST(RoadGeometry, APortionWrapsRoundTheRingAndIsClamped) {
  RaceTrackManager track;
  StraightRing(track, 0, 50, 10, {Lane(0.5f)});
  // Sections 5 and 0 (0 runs from the last interface back to the first).
  TriangleMesh portion = RoadSurfaceMesh(track, 5, 2);
  ASSERT_EQ(portion.vertices.size(), 6u);
  EXPECT_EQ(portion.vertices[0], Vector3(-4, 0, 40));
  EXPECT_EQ(portion.vertices[4], Vector3(-4, 0, 0));
  EXPECT_EQ(RoadSurfaceMesh(track, -1, 99).triangleCount(), 12);
  TriangleMesh wall = WallMesh(track, false, 2, 1, 1.0f, 0.5f);
  EXPECT_EQ(wall.vertices[1], Vector3(4, 1, 10));
  EXPECT_EQ(wall.vertices[2], Vector3(4, -0.5f, 20));
}

// A barrier that a car cannot climb or pass: a face on the wall line, a closed top above a car's roof
// and a back face a metre out, on each side, pointing away from the road.
TEST(RoadGeometry, EachWallIsASolidBarrierTallerThanACarWithItsBackAwayFromTheRoad) {
  RaceTrackManager track;
  StraightRing(track, 0, 50, 10, {Lane(0.5f)});  // the road from x = -4 to 4
  struct Case {
    bool left;
    float edgeX, backX;
  };
  for (const Case c : {Case{false, 4, 5}, Case{true, -4, -5}}) {
    SCOPED_TRACE(c.left ? "left" : "right");
    TriangleMesh wall = WallMesh(track, c.left, 2, 1);
    ASSERT_EQ(wall.vertices.size(), 12u);  // three strips of two cross-sections
    EXPECT_EQ(wall.triangleCount(), 6);
    const float top = kWallHeight, foot = -kWallBelow;
    const Vector3 profile[] = {{c.edgeX, foot, 10}, {c.edgeX, top, 10}, {c.backX, top, 10}, {c.backX, foot, 10}};
    // Face, top, back: each strip starts at one corner of the cross-section of interface 1 and ends at the next.
    for (int strip = 0; strip < 3; ++strip) {
      EXPECT_EQ(wall.vertices[static_cast<std::size_t>(4 * strip)], profile[strip]) << strip;
      EXPECT_EQ(wall.vertices[static_cast<std::size_t>(4 * strip + 1)], profile[strip + 1]) << strip;
    }
    EXPECT_GE(kWallHeight, 2.5f);  // above any car's roof
    for (int index : wall.indices) EXPECT_LT(index, 12);
  }
}

// The physics' barrier: a box per section along the wall line, its road face on the wall nodes, its body
// a metre deep away from the road, as tall as the barrier, reaching a little past both ends.
TEST(RoadGeometry, TheWallBoxesStandOnTheWallLineAndReachAwayFromTheRoad) {
  RaceTrackManager track;
  StraightRing(track, 0, 50, 10, {Lane(0.5f)});  // the road from x = -4 to 4, interfaces every 10 m
  struct Case {
    bool left;
    float faceX, centreX;
  };
  for (const Case c : {Case{false, 4, 4.5f}, Case{true, -4, -4.5f}}) {
    SCOPED_TRACE(c.left ? "left" : "right");
    const std::vector<WallBox> boxes = WallBoxes(track, c.left);
    // Sections 1 .. 5 run along the road; section 0 closes the ring back from the last interface.
    ASSERT_EQ(boxes.size(), 6u);
    const WallBox& box = boxes[2];  // from z = 10 to z = 20
    EXPECT_NEAR(box.center.x, c.centreX, 1e-4f);
    EXPECT_NEAR(box.center.y, (kWallHeight - kWallBelow) / 2, 1e-4f);
    EXPECT_NEAR(box.center.z, 15, 1e-4f);
    EXPECT_NEAR(box.size.x, kWallThickness, 1e-4f);
    EXPECT_NEAR(box.size.y, kWallHeight + kWallBelow, 1e-4f);
    EXPECT_NEAR(box.size.z, 10 + 2 * kWallOverlap, 1e-4f);
    // Its road face lies on the wall line.
    const Vector3 across = box.rotation * Vector3::right;
    const float face = box.center.x - std::fabs(across.x) * box.size.x / 2 * (c.left ? -1.0f : 1.0f);
    EXPECT_NEAR(face, c.faceX, 1e-4f);
    EXPECT_NEAR(std::fabs(Vector3::Dot(box.rotation * Vector3::forward, Vector3::forward)), 1.0f, 1e-4f);
  }
}

}  // namespace
}  // namespace game
