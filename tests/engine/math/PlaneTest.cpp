/*
 * Checks planes made from a normal with a point, from three points and from a normal with a
 * distance, then asks them about points and rays. A point p lies on the plane when Dot(normal, p)
 * + distance is 0, so a plane through y = 3 facing up has distance -3.
 */
#include "engine/math/Plane.h"

#include <gtest/gtest.h>

namespace engine {

TEST(Plane, DistanceAndSideFollowTheNormal) {
  const Plane p{Vector3{0, 2, 0}, Vector3{5, 3, 5}};  // normal is normalised
  EXPECT_EQ(p.normal, Vector3::up);
  EXPECT_FLOAT_EQ(p.distance, -3.0f);
  EXPECT_TRUE(p.GetSide({0, 3.5f, 0}));
  EXPECT_FALSE(p.GetSide({0, 3.0f, 0}));  // on the plane is the false side
  EXPECT_FALSE(p.GetSide({0, 1.0f, 0}));
  EXPECT_FLOAT_EQ(p.GetDistanceToPoint({1, 1, 1}), -2.0f);
  EXPECT_EQ(p.ClosestPointOnPlane({1, 7, -4}), Vector3(1, 3, -4));
  EXPECT_FALSE(p.SameSide({0, 4, 0}, {0, 2, 0}));
}

TEST(Plane, FromThreePointsAndFromDistance) {
  // The points run clockwise seen from the side the normal faces.
  const Plane p{Vector3{0, 0, 0}, Vector3{0, 0, 1}, Vector3{1, 0, 0}};
  EXPECT_EQ(p.normal, Vector3::up);
  EXPECT_EQ(p.distance, 0.0f);
  const Plane q{Vector3{0, 0, -4}, 2.0f};
  EXPECT_EQ(q.normal, Vector3::back);
  EXPECT_TRUE(q.GetSide({0, 0, 0}));
}

TEST(Plane, RaycastHitsAheadMissesBehindAndParallel) {
  const Plane floor{Vector3::up, Vector3::zero};
  float enter = -1;
  EXPECT_TRUE(floor.Raycast(Ray{{0, 5, 0}, {0, -2, 0}}, enter));
  // The ray normalises its direction, so enter is 5 units of length and not 2.5 times (0, -2, 0).
  EXPECT_FLOAT_EQ(enter, 5.0f);
  EXPECT_FALSE(floor.Raycast(Ray{{0, 5, 0}, {0, 1, 0}}, enter));
  // A miss behind the origin still writes its signed distance, so only the return value tells a
  // hit.
  EXPECT_FLOAT_EQ(enter, -5.0f);
  EXPECT_FALSE(floor.Raycast(Ray{{0, 5, 0}, {1, 0, 0}}, enter));
  EXPECT_EQ(enter, 0.0f);
  EXPECT_EQ(Ray({1, 1, 1}, {0, 0, 3}).GetPoint(2), Vector3(1, 1, 3));
}

}  // namespace engine
