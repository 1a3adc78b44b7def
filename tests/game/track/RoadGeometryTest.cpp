#include "game/track/RoadGeometry.h"

#include "game/track/RaceTrackManager.h"

#include "TrackRings.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace game
