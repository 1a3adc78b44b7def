/*
 * Checks vector arithmetic in a left-handed frame, above all at its limits: vectors too short to
 * have a direction, blends past their ends and steps longer than the way left. SmoothDamp is the
 * one function here that carries state between calls, through the velocity passed to it. One test
 * at the end covers the two-dimensional counterparts.
 */
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <gtest/gtest.h>

namespace engine {

TEST(Vector3, CrossFollowsTheLeftHandedFrame) {
  EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
  EXPECT_EQ(Vector3::Cross(Vector3::forward, Vector3::up), Vector3::left);
  EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
  // By components: 2 * 6 - 3 * 5 = -3, 3 * 4 - 1 * 6 = 6 and 1 * 5 - 2 * 4 = -3. The formula is
  // the usual one; the frame is left-handed because right, up and forward are x, y and z.
  EXPECT_EQ(Vector3::Cross(Vector3(1, 2, 3), Vector3(4, 5, 6)), Vector3(-3, 6, -3));
}

TEST(Vector3, NormalizeGivesZeroAtOrBelowTheThreshold) {
  struct Case {
    Vector3 input;
    Vector3 expected;
  };
  const Case cases[] = {
      {{3, 0, 4}, {0.6f, 0, 0.8f}},
      {{1e-5f, 0, 0}, Vector3::zero},  // exactly the threshold
      {{0, 2e-5f, 0}, {0, 1, 0}},      // just above it
      {{0, 0, 0}, Vector3::zero},
      {{-7, 0, 0}, Vector3::left},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Vector3::ApproxEqual(c.input.normalized(), c.expected)) << c.input;
    // Normalize changes the vector in place, so it gets a copy, and it must agree with
    // normalized() on both sides of the threshold.
    Vector3 v = c.input;
    v.Normalize();
    EXPECT_TRUE(Vector3::ApproxEqual(v, c.expected)) << c.input;
  }
}

TEST(Vector3, LerpClampsAndLerpUnclampedExtrapolates) {
  const Vector3 a{0, 0, 0}, b{10, -10, 2};
  EXPECT_EQ(Vector3::Lerp(a, b, -1.0f), a);
  EXPECT_EQ(Vector3::Lerp(a, b, 2.0f), b);
  EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), Vector3(5, -5, 1));
  // 0 + (10 - 0) * 2 = 20: the factor is not held to 1 here.
  EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2.0f), Vector3(20, -20, 4));
}

TEST(Vector3, AnglesAreUnsignedOrSignedAboutAnAxis) {
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::forward, Vector3::right), 90.0f);
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::forward, Vector3::back), 180.0f);
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::forward, Vector3(1, 0, 1)), 45.0f);
  // A zero vector has no direction, and the answer is 0 rather than NaN.
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::zero, Vector3::right), 0.0f);
  // A positive turn about up takes forward to right (clockwise seen from above).
  EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f);
  EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0f);
  // Turning the axis over flips the sign, though the turn from forward to right is the same.
  EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::down), -90.0f);
}

// Lengths whose product's root lies either side of 1e-15: under it there is no direction (no angle),
// over it opposite directions are half a turn apart.
TEST(Vector3, BarelyADirectionHasAnAngleAndNoneHasNone) {
  struct Case {
    Vector3 from, to;
    float degrees;
  };
  // The product of the lengths decides: 3.08e-8 squared is about 9.5e-16, just under the
  // threshold, and 3.3e-8 squared is about 1.09e-15, just over it.
  for (const Case& c : {Case{Vector3(0, 0, 0), Vector3(1, 0, 0), 0.0f}, Case{Vector3(0, 0, 2), Vector3(0, 0, -3), 180.0f},
                        Case{Vector3(0, 0, 3.08e-8f), Vector3(0, 0, -3.08e-8f), 0.0f},
                        Case{Vector3(0, 0, 3.3e-8f), Vector3(0, 0, -3.3e-8f), 180.0f}}) {
    EXPECT_FLOAT_EQ(Vector3::Angle(c.from, c.to), c.degrees) << c.from << " " << c.to;
  }
}

TEST(Vector3, ProjectionsAndClamps) {
  const Vector3 v{3, 4, 5};
  // The length of the axis does not matter: the dot product 8 over the squared length 4 scales (0,
  // 2, 0) by 2.
  EXPECT_EQ(Vector3::Project(v, Vector3(0, 2, 0)), Vector3(0, 4, 0));
  EXPECT_EQ(Vector3::ProjectOnPlane(v, Vector3::up), Vector3(3, 0, 5));
  // Here the squared length is 0, and the result is zero instead of a division by it.
  EXPECT_EQ(Vector3::Project(v, Vector3::zero), Vector3::zero);
  EXPECT_TRUE(Vector3::ApproxEqual(Vector3::ClampMagnitude({0, 0, 10}, 2), {0, 0, 2}));
  EXPECT_EQ(Vector3::ClampMagnitude({0, 1, 0}, 2), Vector3(0, 1, 0));
  EXPECT_EQ(Vector3::Scale({1, 2, 3}, {2, 3, 4}), Vector3(2, 6, 12));
  EXPECT_EQ(Vector3::Min({1, 5, -2}, {2, 3, -1}), Vector3(1, 3, -2));
  EXPECT_EQ(Vector3::Max({1, 5, -2}, {2, 3, -1}), Vector3(2, 5, -1));
  EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {1, 4, 5}), 5.0f);
}

TEST(Vector3, MoveTowardsStopsAtTheTarget) {
  EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 3), Vector3(0, 0, 3));
  EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 30), Vector3(0, 0, 10));
  // With no distance left there is nothing to divide the step by, and the point has to stay as it
  // is.
  EXPECT_EQ(Vector3::MoveTowards({1, 2, 3}, {1, 2, 3}, 1), Vector3(1, 2, 3));
}

TEST(Vector3, SmoothDampApproachesWithoutOvershoot) {
  Vector3 position{0, 0, 0}, velocity;
  const Vector3 target{0, 0, 10};
  for (int i = 0; i < 200; ++i) {
    position = Vector3::SmoothDamp(position, target, velocity, 0.3f, 1e9f, 0.02f);
    // Checked at every step, since an overshoot that swings back would pass the final check. The
    // 200 steps of 0.02 s make 4 s, over 13 times the smoothing time.
    ASSERT_LE(position.z, target.z);
  }
  EXPECT_NEAR(position.z, 10.0f, 1e-3f);
}

TEST(Vector3, PrintsItsComponents) {
  EXPECT_EQ(fmt::format("{}", Vector3(1.5f, -2, 0)), "(1.5, -2, 0)");
}

TEST(Vector2, BasicsAndSignedAngle) {
  EXPECT_EQ(Vector2(3, 4).magnitude(), 5.0f);
  EXPECT_EQ(Vector2(1e-6f, 0).normalized(), Vector2::zero);
  // In two dimensions a positive angle is anticlockwise, from right to up, unlike the clockwise
  // turn about up in the Vector3 test.
  EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f);
  EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f);
  EXPECT_EQ(Vector2::Lerp({0, 0}, {4, 8}, 1.5f), Vector2(4, 8));
  EXPECT_EQ(Vector2::Perpendicular(Vector2::right), Vector2::up);
}

}  // namespace engine
