/*
 * Checks how matrices are built, multiplied, inverted and applied to points and directions.
 * Elements are addressed as (row, column) and vectors are treated as columns, so a translation
 * sits in column 3 and the right factor of a product acts first.
 */
#include "engine/math/Matrix4x4.h"

#include <gtest/gtest.h>

namespace engine {

namespace {
void ExpectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_TRUE(Vector3::ApproxEqual(actual, expected, 1e-4f)) << actual << " vs " << expected;
}
}  // namespace

TEST(Matrix4x4, TrsScalesThenRotatesThenTranslates) {
  const Matrix4x4 m = Matrix4x4::TRS({10, 0, 0}, Quaternion::AngleAxis(90, Vector3::up), {2, 2, 2});
  // The scale makes (0, 0, 2), the quarter turn about up takes that to (2, 0, 0), and the
  // translation ends at (12, 0, 0). MultiplyVector leaves the translation out.
  ExpectNear(m.MultiplyPoint3x4({0, 0, 1}), {12, 0, 0});
  ExpectNear(m.MultiplyPoint({0, 0, 1}), {12, 0, 0});
  ExpectNear(m.MultiplyVector({0, 0, 1}), {2, 0, 0});
  EXPECT_EQ(m.GetColumn(3), Vector4(10, 0, 0, 1));
  EXPECT_EQ(m(0, 3), 10.0f);
}

TEST(Matrix4x4, InverseUndoesAndSingularGivesZero) {
  const Matrix4x4 m = Matrix4x4::TRS({1, -2, 3}, Quaternion::Euler(10, 20, 30), {1, 2, 0.5f});
  const Matrix4x4 product = m * m.inverse();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(product(r, c), r == c ? 1.0f : 0.0f, 1e-5f) << r << "," << c;
  ExpectNear(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4({4, 5, 6})), {4, 5, 6});
  // A scale of 0 on y makes the determinant 0, and the answer is the zero matrix rather than
  // infinities.
  EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4::zero);
  EXPECT_FLOAT_EQ(Matrix4x4::Scale({2, 3, 4}).determinant(), 24.0f);
}

TEST(Matrix4x4, ProductTransposeRowsAndColumns) {
  Matrix4x4 a;
  // No two elements are equal, so a mix-up of rows and columns cannot go unnoticed in the checks
  // below.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) a(r, c) = static_cast<float>(r * 4 + c);
  EXPECT_EQ(a * Matrix4x4::identity, a);
  EXPECT_EQ(a.GetRow(1), Vector4(4, 5, 6, 7));
  EXPECT_EQ(a.GetColumn(1), Vector4(1, 5, 9, 13));
  EXPECT_EQ(a.transpose().GetRow(1), a.GetColumn(1));
  const Matrix4x4 sq = a * a;
  EXPECT_EQ(sq(0, 0), 0 * 0 + 1 * 4 + 2 * 8 + 3 * 12);
  EXPECT_EQ(sq(2, 3), 8 * 3 + 9 * 7 + 10 * 11 + 11 * 15);
  a.SetRow(0, {9, 9, 9, 9});
  EXPECT_EQ(a(0, 2), 9.0f);
}

TEST(Matrix4x4, MultiplyPointDividesByW) {
  Matrix4x4 m = Matrix4x4::identity;
  // With w = 2 MultiplyPoint halves the result, while MultiplyPoint3x4 ignores the bottom row.
  m(3, 3) = 2.0f;
  ExpectNear(m.MultiplyPoint({2, 4, 6}), {1, 2, 3});
  ExpectNear(m.MultiplyPoint3x4({2, 4, 6}), {2, 4, 6});
}

}  // namespace engine
