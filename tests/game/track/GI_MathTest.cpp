/*
 * Pins down the numeric behaviour of GI_Math, mostly with tables of cases whose results can be
 * worked out by hand. Functions with output parameters are started from sentinel values, which
 * shows whether a failed call leaves them alone. Edge cases are part of the contract here:
 * touching counts as contact, some contact times may lie outside the step, and a line is not cut
 * off at its segment's ends. Exact comparison is used where the very float matters, a tolerance
 * elsewhere.
 */
#include "game/track/GI_Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace game {

namespace {
// The tolerance suits axes of unit length. A failure is reported at the line below, so callers
// with several cases need a SCOPED_TRACE to tell which one failed.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_TRUE(Vector3::ApproxEqual(actual, expected, 1e-5f)) << actual << " vs " << expected;
}
}  // namespace

TEST(GI_Math, ConstantsHoldTheirExactFloatValues) {
  EXPECT_EQ(GI_Math::PI, 3.1415927f);
  EXPECT_EQ(GI_Math::ONEOVERPI, 0.31830987f);
  EXPECT_EQ(GI_Math::DEGTORAD, 0.017453292f);
  EXPECT_LT(GI_Math::RADTODEG, 57.29578f);
  // RADTODEG is exactly one float step below 57.29578f, so replacing it with the rounded literal
  // would change results and fail here.
  EXPECT_EQ(std::nextafter(GI_Math::RADTODEG, 100.0f), 57.29578f);
  EXPECT_EQ(GI_Math::MPSTOMPH, 2.2369363f);
  EXPECT_EQ(GI_Math::MPHTOMPS, 0.44704f);
  EXPECT_EQ(GI_Math::METERSTOMILES, 0.0006213712f);
  const float eps[] = {GI_Math::MX_EPS1, GI_Math::MX_EPS2, GI_Math::MX_EPS3, GI_Math::MX_EPS4, GI_Math::MX_EPS5,
                       GI_Math::MX_EPS6, GI_Math::MX_EPS7, GI_Math::MX_EPS8, GI_Math::MX_EPS9, GI_Math::MX_EPS10};
  // Repeated division by 10 gathers rounding error, hence the comparison within a few float steps;
  // the last constant is then checked exactly.
  float expected = 0.1f;
  for (float e : eps) {
    EXPECT_FLOAT_EQ(e, expected);
    expected /= 10.0f;
  }
  EXPECT_EQ(GI_Math::MX_EPS10, 1e-10f);
  // The conversions must equal one multiplication by the constant, bit for bit; dividing by the
  // inverse constant could round differently.
  EXPECT_EQ(GI_Math::DegToRad(180.0f), GI_Math::DEGTORAD * 180.0f);
  EXPECT_EQ(GI_Math::RadToDeg(2.0f), GI_Math::RADTODEG * 2.0f);
}

TEST(GI_Math, MinMaxAndSwap) {
  EXPECT_EQ(GI_Math::Maxf(2, 3), 3.0f);
  EXPECT_EQ(GI_Math::Minf(2, 3), 2.0f);
  EXPECT_EQ(GI_Math::Maxf(-1, -4), -1.0f);
  float a = 1, b = 2;
  GI_Math::Swapf(a, b);
  EXPECT_EQ(a, 2.0f);
  EXPECT_EQ(b, 1.0f);
  GI_Math::Swap(a, b);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 2.0f);
}

TEST(GI_Math, QuadraticFormula) {
  struct Case {
    float a, b, c;
    bool solved;
    float r1, r2;  // expected outputs; the initial sentinel when unsolved
  };
  const float untouched = -99.0f;
  // r1 takes the plus sign and r2 the minus: for 1, -3, 2, D = 1 gives (3 + 1) / 2 = 2 and (3 - 1)
  // / 2 = 1. With a = -1 the divisor is negative, so r1 is the smaller root; callers must not
  // assume an order.
  const Case cases[] = {
      {1, -3, 2, true, 2, 1},                     // (x - 1)(x - 2)
      {1, -2, 1, true, 1, 1},                     // D = 0: two equal roots
      {-1, 3, -2, true, 1, 2},                    // a < 0: order flips
      {2, 0, -8, true, 2, -2},
      {0, 2, 1, false, untouched, untouched},     // not a quadratic: outputs untouched
      {1, 0, 1, false, untouched, untouched},     // D < 0
  };
  for (const Case& c : cases) {
    float r1 = untouched, r2 = untouched;
    EXPECT_EQ(GI_Math::QuadraticFormula(c.a, c.b, c.c, r1, r2), c.solved) << c.a << " " << c.b << " " << c.c;
    EXPECT_FLOAT_EQ(r1, c.r1) << c.a << " " << c.b << " " << c.c;
    EXPECT_FLOAT_EQ(r2, c.r2) << c.a << " " << c.b << " " << c.c;
  }
}

TEST(GI_Math, SphereSweepSphere) {
  struct Case {
    const char* name;
    float radiusA;
    Vector3 a0, a1;
    float radiusB;
    Vector3 b0, b1;
    bool hit;
    float u0, u1;
  };
  const float untouched = -99.0f;
  // Times are fractions of the step, found from the motion of B relative to A. Head-on, a gap of
  // 10 closes at 10 per step and the radii add up to 2: contact at (10 - 2) / 10 = 0.8, parting at
  // (10 + 2) / 10 = 1.2. Neither time is limited to 0 to 1: in the last case 5 + 5u = 2 gives u =
  // -0.6, yet the result is true. Callers who want a hit within the step must check u0 and u1
  // themselves.
  const Case cases[] = {
      {"head-on", 1, {0, 0, 0}, {0, 0, 0}, 1, {0, 0, 10}, {0, 0, 0}, true, 0.8f, 1.2f},
      {"both moving", 1, {0, 0, 0}, {0, 0, 4}, 1, {0, 0, 10}, {0, 0, 6}, true, 1.0f, 1.5f},
      {"parallel, same velocity", 1, {0, 0, 0}, {0, 0, 5}, 1, {3, 0, 0}, {3, 0, 5}, false, untouched, untouched},
      {"touching at start, moving apart", 1, {0, 0, 0}, {0, 0, -5}, 1, {0, 0, 2}, {0, 0, 7}, true, 0, 0},
      {"paths never close enough", 1, {0, 0, 0}, {0, 0, 0}, 1, {3, 0, -5}, {3, 0, 5}, false, untouched, untouched},
      {"contact in the past", 1, {0, 0, 0}, {0, 0, 0}, 1, {0, 0, 5}, {0, 0, 10}, true, -1.4f, -0.6f},
  };
  for (const Case& c : cases) {
    float u0 = untouched, u1 = untouched;
    EXPECT_EQ(GI_Math::SphereSweepSphere(c.radiusA, c.a0, c.a1, c.radiusB, c.b0, c.b1, u0, u1), c.hit) << c.name;
    EXPECT_NEAR(u0, c.u0, 1e-5f) << c.name;
    EXPECT_NEAR(u1, c.u1, 1e-5f) << c.name;
  }
}

TEST(GI_Math, AABBIntersectAABB) {
  struct Case {
    const char* name;
    Vector3 aPos, aExt, bPos, bExt;
    bool expected;
  };
  // Extents are half sizes: two boxes of extent 1 meet when their centres are 2 apart, which still
  // counts, while 2.01 does not. Being apart on one axis is enough to miss.
  const Case cases[] = {
      {"overlapping", {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, true},
      {"sharing exactly one face", {0, 0, 0}, {1, 1, 1}, {2, 0, 0}, {1, 1, 1}, true},
      {"apart on x", {0, 0, 0}, {1, 1, 1}, {2.01f, 0, 0}, {1, 1, 1}, false},
      {"apart on y only", {0, 0, 0}, {1, 1, 1}, {0, -3, 0}, {1, 1, 1}, false},
      {"apart on z only", {0, 0, 0}, {1, 1, 1}, {0, 0, 3}, {1, 1, 1}, false},
      {"inside", {0, 0, 0}, {5, 5, 5}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(GI_Math::AABBIntersectAABB(c.aPos, c.aExt, c.bPos, c.bExt), c.expected) << c.name;
}

TEST(GI_Math, AABBSweepAABB) {
  struct Case {
    const char* name;
    Vector3 a1, a2, aExt, b1, b2, bExt;
    bool hit;
    float u0, u1;
  };
  const Vector3 unit{1, 1, 1};
  // Along x, B goes from 6 to -6, 12 units: the boxes meet at (6 - 2) / 12 = 1/3 and part at (6 +
  // 2) / 12 = 2/3. Unlike the sphere sweep, a contact after the step is a miss: from 20 to 10 it
  // would come at 18 / 10 = 1.8.
  const Case cases[] = {
      {"overlapping at start", {0, 0, 0}, {0, 0, 0}, unit, {1, 0, 0}, {9, 0, 0}, unit, true, 0, 0},
      {"approaching along x", {0, 0, 0}, {0, 0, 0}, unit, {6, 0, 0}, {-6, 0, 0}, unit, true, 1.0f / 3, 2.0f / 3},
      // The last contact (1.25) lies beyond the step, so the still axes cap it at 1.
      {"both moving along z", {0, 0, 0}, {0, 0, 2}, unit, {0, 0, 8}, {0, 0, 2}, unit, true, 0.75f, 1.0f},
      {"separated on y only, approaching along y", {0, 0, 0}, {0, 0, 0}, unit, {0, -6, 0}, {0, 2, 0}, unit, true,
       0.5f, 1.0f},
      // Overlapping on x without motion there; the z approach decides.
      {"overlap on a still axis", {0, 0, 0}, {0, 0, 0}, unit, {0.5f, 0, 6}, {0.5f, 0, -6}, unit, true, 1.0f / 3,
       2.0f / 3},
      // Apart on x with no x motion: the z approach must not report a contact.
      {"apart on a still axis", {0, 0, 0}, {0, 0, 0}, unit, {5, 0, 6}, {5, 0, -6}, unit, false, 0, 0},
      // Apart on x and drifting further apart while passing on z.
      {"moving apart on one axis", {0, 0, 0}, {0, 0, 0}, unit, {5, 0, 6}, {6, 0, -6}, unit, false, 0, 0},
      {"contact beyond the step", {0, 0, 0}, {0, 0, 0}, unit, {20, 0, 0}, {10, 0, 0}, unit, false, 0, 0},
  };
  for (const Case& c : cases) {
    float u0 = -99, u1 = -99;
    const bool hit = GI_Math::AABBSweepAABB(c.a1, c.a2, c.aExt, c.b1, c.b2, c.bExt, u0, u1);
    EXPECT_EQ(hit, c.hit) << c.name;
    // The times are compared just for hits; the zeros in the rows that miss are fillers, not
    // expected outputs.
    if (hit && c.hit) {
      EXPECT_NEAR(u0, c.u0, 1e-5f) << c.name;
      EXPECT_NEAR(u1, c.u1, 1e-5f) << c.name;
    }
  }
}

TEST(GI_Math, UtilMatrixFromQuaternionWritesOnlyTheRotationPart) {
  // Filled with 7, a value the formula does not give here, so that entries left unwritten can be
  // recognised.
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r(row, col) = 7.0f;
  // Not normalised on purpose: the entries follow the formula on the raw components.
  GI_Math::UtilMatrixFromQuaternion(r, Quaternion{1, 2, 3, 4});
  // With x, y, z, w = 1, 2, 3, 4 the first row is 1 - 2yy - 2zz, 2xy + 2wz, 2xz - 2wy. The signs
  // of the w terms are those of the row-vector layout, the transpose of the column-vector matrix;
  // swapping them would reverse the rotation.
  const float expected[3][3] = {{1 - 8 - 18, 4 + 24, 6 - 16}, {4 - 24, 1 - 2 - 18, 12 + 8}, {6 + 16, 12 - 8, 1 - 2 - 8}};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) EXPECT_EQ(r(row, col), expected[row][col]) << row << "," << col;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(r(3, i), 7.0f);
    EXPECT_EQ(r(i, 3), 7.0f);
  }
  // This variant returns a complete matrix: the fourth row and column are those of the identity
  // instead of being left as they were.
  const Matrix4x4 m = GI_Math::MatrixFromQuaternion(Quaternion{1, 2, 3, 4});
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(m(3, i), 0.0f);
    EXPECT_EQ(m(i, 3), 0.0f);
  }
  EXPECT_EQ(m(3, 3), 1.0f);
  EXPECT_EQ(m(1, 2), 20.0f);
}

TEST(GI_Math, LocalAxisFromQuaternion) {
  struct Case {
    const char* name;
    Quaternion q;
    Vector3 right, up, look;
  };
  // A turn of 90 about y takes look from +z to +x and right from +x to -z; about x it takes up to
  // +z and look to -y. A rotation in the opposite sense would flip these signs.
  const Case cases[] = {
      {"identity", Quaternion::identity, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"90 about y", Quaternion::AngleAxis(90, Vector3::up), {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
      {"90 about x", Quaternion::AngleAxis(90, Vector3::right), {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vector3 right, up, look;
    GI_Math::LocalAxisFromQuaternion(c.q, right, up, look);
    ExpectNear(right, c.right);
    ExpectNear(up, c.up);
    ExpectNear(look, c.look);
    // The axes agree with rotating the basis vectors.
    ExpectNear(right, c.q * Vector3::right);
    ExpectNear(look, c.q * Vector3::forward);
  }
}

TEST(GI_Math, Determinants) {
  EXPECT_EQ(GI_Math::UtilDeterminant2(1, 2, 3, 4), -2.0f);
  // Expanded along the first row, this comes to 2 - 0 - 2 = 0. The next matrix also gives 0,
  // because its first and third rows add up to twice the second.
  EXPECT_EQ(GI_Math::UtilDeterminant3(2, 0, 1, 1, 3, 2, 1, 1, 1), 2 * (3 - 2) - 0 + 1 * (1 - 3));
  EXPECT_EQ(GI_Math::UtilDeterminant3(1, 2, 3, 4, 5, 6, 7, 8, 9), 0.0f);
  EXPECT_EQ(GI_Math::UtilDeterminant4(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 5), 120.0f);
  // Swapping two rows flips the sign; the value matches the general inverse's determinant.
  EXPECT_EQ(GI_Math::UtilDeterminant4(1, 2, 0, 1, 0, 1, 3, 2, 4, 0, 1, 1, 2, 1, 0, 3),
            -GI_Math::UtilDeterminant4(0, 1, 3, 2, 1, 2, 0, 1, 4, 0, 1, 1, 2, 1, 0, 3));
  Matrix4x4 m;
  const float values[16] = {1, 2, 0, 1, 0, 1, 3, 2, 4, 0, 1, 1, 2, 1, 0, 3};
  // Fills the matrix row by row, in the argument order of UtilDeterminant4: index 6 goes to row 1,
  // column 2.
  for (int i = 0; i < 16; ++i) m(i / 4, i % 4) = values[i];
  EXPECT_FLOAT_EQ(GI_Math::UtilDeterminant4(1, 2, 0, 1, 0, 1, 3, 2, 4, 0, 1, 1, 2, 1, 0, 3), m.determinant());
}

TEST(GI_Math, DistanceToLineSegmentMeasuresToTheExtendedLine) {
  struct Case {
    Vector3 point, start, end;
    float expected;
  };
  // The result is the perpendicular distance to the infinite line. For the third point the nearest
  // end of the segment is about 8.06 away, yet 4 is expected, so code that needs the segment
  // itself must deal with its ends.
  const Case cases[] = {
      {{0, 3, 5}, {0, 0, 0}, {0, 0, 10}, 3.0f},   // beside the segment
      {{0, 3, 25}, {0, 0, 0}, {0, 0, 10}, 3.0f},  // beyond the end: still the line distance, not 15.3
      {{4, 0, -7}, {0, 0, 0}, {0, 0, 10}, 4.0f},  // before the start
      {{0, 0, 12}, {0, 0, 0}, {0, 0, 10}, 0.0f},  // on the line past the end
  };
  for (const Case& c : cases) EXPECT_NEAR(GI_Math::DistanceToLineSegment(c.point, c.start, c.end), c.expected, 1e-5f);
}

TEST(GI_Math, RayIntersectPlane) {
  // The result is the fraction of the way from the first point to the second: from y 4 to -4 the
  // plane at 0 is 4 / 8 = 0.5 along. Values above 1 lie past the end, negative ones behind the
  // start.
  EXPECT_FLOAT_EQ(GI_Math::RayIntersectPlane({0, 4, 0}, {0, -4, 0}, Vector3::up, Vector3::zero), 0.5f);
  EXPECT_FLOAT_EQ(GI_Math::RayIntersectPlane({0, 4, 0}, {0, 2, 0}, Vector3::up, {0, 1, 0}), 1.5f);  // beyond the end
  EXPECT_FLOAT_EQ(GI_Math::RayIntersectPlane({0, 4, 0}, {0, 6, 0}, Vector3::up, Vector3::zero), -2.0f);
  // A ray parallel to the plane divides by zero, so callers must test the result with isfinite
  // before using it.
  EXPECT_FALSE(std::isfinite(GI_Math::RayIntersectPlane({0, 4, 0}, {5, 4, 0}, Vector3::up, Vector3::zero)));
}

TEST(GI_Math, HaveTheSameSignCountsZeroAsPositive) {
  struct Case {
    float first, second;
    bool expected;
  };
  // Negative zero with 5 gives true, so a test of the sign bit would not do; -3 with 0 gives
  // false, as zero sides with the positives.
  const Case cases[] = {{0, 5, true}, {0, -5, false}, {-0.0f, 5, true}, {0, 0, true},
                        {-1, -2, true}, {3, -0.5f, false}, {-3, 0, false}};
  for (const Case& c : cases) EXPECT_EQ(GI_Math::HaveTheSameSign(c.first, c.second), c.expected) << c.first << " " << c.second;
}

TEST(GI_Math, SphereIntersectPlane) {
  struct Case {
    const char* name;
    Vector3 center;
    float radius;
    Vector3 velocity;
    // The latest time that still counts as a hit, passed in through the same variable that returns
    // the time of contact.
    float tMaxIn;
    bool hit;
    // On a hit, the distance from the sphere's surface to the plane over the approach speed: (5 -
    // 1) / 2 = 2. A sphere already touching gives (0.5 - 1) / 1 = -0.5, so it can be negative. On
    // a miss the limit comes back unchanged.
    float tMaxOut;
  };
  // Plane y = 0 facing up.
  const Case cases[] = {
      {"approaching, in time", {0, 5, 0}, 1, {0, -2, 0}, 10, true, 2},
      {"approaching, too late", {0, 5, 0}, 1, {0, -2, 0}, 1.5f, false, 1.5f},
      {"moving away", {0, 5, 0}, 1, {0, 2, 0}, 10, false, 10},
      {"sliding along", {0, 5, 0}, 1, {3, 0, 0}, 10, false, 10},
      {"already touching and approaching", {0, 0.5f, 0}, 1, {0, -1, 0}, 10, true, -0.5f},
      {"touching but too slow", {0, 0.5f, 0}, 1, {0, -0.000001f, 0}, 10, false, 10},
      {"centre behind the plane", {0, -1.5f, 0}, 1, {0, -1, 0}, 10, false, 10},
  };
  for (const Case& c : cases) {
    float tMax = c.tMaxIn;
    EXPECT_EQ(GI_Math::SphereIntersectPlane(c.center, c.radius, c.velocity, Vector3::up, Vector3::zero, tMax), c.hit)
        << c.name;
    EXPECT_FLOAT_EQ(tMax, c.tMaxOut) << c.name;
  }
}

}  // namespace game
