/*
 * Checks the rotation conventions and the awkward cases of building, combining, splitting and
 * blending quaternions. Rotations are mostly judged by what they do to known vectors or by the
 * angle between them, not by their components, because q and -q stand for the same rotation. The
 * tests share no state, and the conventions for turn direction and product order checked first are
 * what the later expectations build on.
 */
#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

namespace engine {

namespace {
// Allows 1e-4 per comparison because turned vectors carry rounding errors: the cosine of 90
// degrees does not come out as exactly 0 in float. Both vectors are printed on failure.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_TRUE(Vector3::ApproxEqual(actual, expected, 1e-4f)) << actual << " vs " << expected;
}
}  // namespace

TEST(Quaternion, PositiveTurnsAreClockwiseSeenFromTheAxis) {
  struct Case {
    float degrees;
    Vector3 axis;
    Vector3 input;
    Vector3 expected;
  };
  // Turns about all three axes fix the handedness: about up, forward goes to right and right goes
  // on to back. A sign error in a single axis would fail its own rows.
  const Case cases[] = {
      {90, Vector3::up, Vector3::forward, Vector3::right},
      {90, Vector3::up, Vector3::right, Vector3::back},
      {90, Vector3::right, Vector3::forward, Vector3::down},
      {90, Vector3::right, Vector3::up, Vector3::forward},
      {90, Vector3::forward, Vector3::up, Vector3::left},
      {-90, Vector3::up, Vector3::forward, Vector3::left},
      {180, {0, 5, 0}, {1, 2, 3}, {-1, 2, -3}},  // axis need not be unit
  };
  for (const Case& c : cases) ExpectNear(Quaternion::AngleAxis(c.degrees, c.axis) * c.input, c.expected);
}

TEST(Quaternion, ProductAppliesTheRightOperandFirst) {
  const Quaternion yaw = Quaternion::AngleAxis(90, Vector3::up);
  const Quaternion pitch = Quaternion::AngleAxis(90, Vector3::right);
  // pitch turns forward down; yaw keeps down.
  ExpectNear((yaw * pitch) * Vector3::forward, Vector3::down);
  // yaw turns forward right; pitch keeps right.
  ExpectNear((pitch * yaw) * Vector3::forward, Vector3::right);
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
  // The three angles differ, so swapped axes or another order would give another rotation. In the
  // product the rightmost factor, z, acts first.
  const Quaternion q = Quaternion::Euler(30, 50, 70);
  const Quaternion expected = Quaternion::AngleAxis(50, Vector3::up) * Quaternion::AngleAxis(30, Vector3::right) *
                              Quaternion::AngleAxis(70, Vector3::forward);
  EXPECT_TRUE(Quaternion::ApproxEqual(q, expected));
}

TEST(Quaternion, EulerAnglesInvertEulerIntoZeroTo360) {
  struct Case {
    Vector3 input;
    Vector3 expected;
  };
  // Negative angles come back with 360 added, and 370 comes back as 10. With the pitch at 90,
  // forward points down and roll turns about the vertical against the yaw, so a yaw of 40 and a
  // roll of 30 leave 40 - 30 = 10 on y and 0 on z.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{30, 50, 70}, {30, 50, 70}},
      {{-30, -50, -70}, {330, 310, 290}},
      {{10, 370, 0}, {10, 10, 0}},
      {{0, 180, 0}, {0, 180, 0}},
      {{90, 40, 0}, {90, 40, 0}},  // straight down: the whole yaw is kept on y
      {{-90, 40, 0}, {270, 40, 0}},  // straight up
      {{90, 40, 30}, {90, 10, 0}},   // straight down with roll: roll folds into yaw
  };
  for (const Case& c : cases) {
    const Vector3 angles = Quaternion::Euler(c.input).eulerAngles();
    ExpectNear(angles, c.expected);
    // Different angle triples can name the same rotation, so the angles are also turned back into
    // a quaternion and compared with the one from the input.
    EXPECT_TRUE(Quaternion::ApproxEqual(Quaternion::Euler(angles), Quaternion::Euler(c.input), 1e-4f)) << c.input;
  }
}

TEST(Quaternion, LookRotationTurnsForwardOntoTheDirection) {
  // Includes the exact opposite of forward and several directions that are not of unit length.
  const Vector3 directions[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {-2, 0.5f, 3}};
  for (const Vector3& d : directions) {
    const Quaternion q = Quaternion::LookRotation(d);
    ExpectNear(q * Vector3::forward, d.normalized());
    // Up stays in the vertical plane through the direction, on the upper side.
    const Vector3 up = q * Vector3::up;
    // Cross(up, d) is horizontal and square to the direction. A zero dot product with it means
    // there is no roll, and the check on y then rules out the upside-down solution, which would
    // pass this one too.
    EXPECT_NEAR(Vector3::Dot(up, Vector3::Cross(Vector3::up, d).normalized()), 0.0f, 1e-5f) << d;
    EXPECT_GT(up.y, 0.0f) << d;
  }
  // Along the vertical that cross product is zero and cannot settle the roll, so only the
  // direction of forward is checked.
  ExpectNear(Quaternion::LookRotation(Vector3::up) * Vector3::forward, Vector3::up);
  ExpectNear(Quaternion::LookRotation(Vector3::down) * Vector3::forward, Vector3::down);
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
}

TEST(Quaternion, FromToRotationHandlesOppositeDirections) {
  ExpectNear(Quaternion::FromToRotation(Vector3::forward, Vector3::right) * Vector3::forward, Vector3::right);
  // Opposite vectors have a zero cross product and so give no axis. Any perpendicular axis would
  // do, which is why the turned vector is checked and not the quaternion.
  ExpectNear(Quaternion::FromToRotation(Vector3::forward, Vector3::back) * Vector3::forward, Vector3::back);
  ExpectNear(Quaternion::FromToRotation(Vector3::right, Vector3::left) * Vector3::right, Vector3::left);
  EXPECT_TRUE(Quaternion::ApproxEqual(Quaternion::FromToRotation(Vector3::up, Vector3::up), Quaternion::identity));
}

TEST(Quaternion, InterpolationClampsAndTakesTheShortArc) {
  const Quaternion a = Quaternion::identity;
  const Quaternion b = Quaternion::AngleAxis(90, Vector3::up);
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.5f)), 45.0f, 1e-3f);
  EXPECT_TRUE(Quaternion::ApproxEqual(Quaternion::Slerp(a, b, 2.0f), b));
  // Without the clamp a factor of 2 doubles the 90 degree turn, where Slerp stops at b.
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::SlerpUnclamped(a, b, 2.0f)), 180.0f, 1e-2f);
  EXPECT_TRUE(Quaternion::ApproxEqual(Quaternion::Lerp(a, b, -1.0f), a));
  const Quaternion mid = Quaternion::Lerp(a, b, 0.5f);
  // The plain average of these two has a length of only about 0.92, the cosine of 22.5 degrees, so
  // Lerp has to normalise its result.
  EXPECT_NEAR(Quaternion::Dot(mid, mid), 1.0f, 1e-5f);
  // -b is the same rotation; the blend must not go the long way round.
  const Quaternion negB{-b.x, -b.y, -b.z, -b.w};
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, negB, 0.5f)), 45.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Lerp(a, negB, 0.5f)), 45.0f, 1e-3f);
}

TEST(Quaternion, RotateTowardsLimitsTheStep) {
  const Quaternion b = Quaternion::AngleAxis(90, Vector3::up);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::RotateTowards(Quaternion::identity, b, 30)),
              30.0f, 1e-3f);
  // A step longer than the 90 degrees that remain ends on the target and does not turn past it.
  EXPECT_TRUE(Quaternion::ApproxEqual(Quaternion::RotateTowards(Quaternion::identity, b, 300), b));
}

TEST(Quaternion, InverseUndoesAndAngleMeasures) {
  const Quaternion q = Quaternion::Euler(10, 20, 30);
  EXPECT_TRUE(Quaternion::ApproxEqual(q * Quaternion::Inverse(q), Quaternion::identity));
  ExpectNear(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), {1, 2, 3});
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::AngleAxis(120, Vector3::right)), 120.0f, 1e-3f);
  // A quaternion of length zero cannot be divided by its length and becomes the identity; the one
  // below gets there by dividing by 3.
  EXPECT_EQ(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity);
  const Quaternion n = Quaternion(0, 0, 0, 3).normalized();
  EXPECT_EQ(n, Quaternion::identity);
}

}  // namespace engine
