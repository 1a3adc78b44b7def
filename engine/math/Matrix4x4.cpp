/*
 * Builds, combines, applies and inverts 4x4 matrices stored as m[row][column] and applied to
 * column vectors. In a product the right-hand matrix therefore acts first, which fixes the order
 * of factors in TRS. The inverse and the determinant share one adjugate helper that works in
 * double, and results are rounded to float only at the end. The builders for translation, rotation
 * and scale start from the identity and overwrite just the entries they need, leaving the bottom
 * row at (0, 0, 0, 1).
 */
#include "engine/math/Matrix4x4.h"

#include <fmt/format.h>

namespace engine {

// Sums into a separate result, so assigning the product back to either operand works. Applying the
// product to a vector applies o first, then this matrix.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += m[i][k] * o.m[k][j];
      r.m[i][j] = sum;
    }
  return r;
}

Vector4 Matrix4x4::operator*(const Vector4& v) const {
  Vector4 r;
  for (int i = 0; i < 4; ++i) r[i] = m[i][0] * v.x + m[i][1] * v.y + m[i][2] * v.z + m[i][3] * v.w;
  return r;
}

// The index goes straight into the array here and in the three accessors below, so it must be 0 to
// 3.
Vector4 Matrix4x4::GetRow(int row) const { return {m[row][0], m[row][1], m[row][2], m[row][3]}; }
Vector4 Matrix4x4::GetColumn(int column) const { return {m[0][column], m[1][column], m[2][column], m[3][column]}; }

void Matrix4x4::SetRow(int row, const Vector4& v) {
  for (int c = 0; c < 4; ++c) m[row][c] = v[c];
}

void Matrix4x4::SetColumn(int column, const Vector4& v) {
  for (int r = 0; r < 4; ++r) m[r][column] = v[r];
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  const Vector4 r = *this * Vector4{p.x, p.y, p.z, 1.0f};
  // The bottom row must not give w = 0 for this point. With an affine matrix w is 1 and the result
  // matches MultiplyPoint3x4, which skips the division.
  const float invW = 1.0f / r.w;
  return {r.x * invW, r.y * invW, r.z * invW};
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// Leaves out column 3, since moving the origin does not change a direction. The result is not
// normalised, so scale changes its length.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = m[j][i];
  return r;
}

namespace {

// The 16 cofactors of a 4x4 matrix (transposed: the adjugate), in double for headroom.
void Adjugate(const float (&a)[4][4], double (&adj)[4][4]) {
  const double a00 = a[0][0], a01 = a[0][1], a02 = a[0][2], a03 = a[0][3];
  const double a10 = a[1][0], a11 = a[1][1], a12 = a[1][2], a13 = a[1][3];
  const double a20 = a[2][0], a21 = a[2][1], a22 = a[2][2], a23 = a[2][3];
  const double a30 = a[3][0], a31 = a[3][1], a32 = a[3][2], a33 = a[3][3];
  // The 2x2 minors of rows 0 and 1 are b00 to b05, and those of rows 2 and 3 are b06 to b11. Each
  // is used by several cofactors, so computing them once saves repeated products.
  const double b00 = a00 * a11 - a01 * a10, b01 = a00 * a12 - a02 * a10, b02 = a00 * a13 - a03 * a10;
  const double b03 = a01 * a12 - a02 * a11, b04 = a01 * a13 - a03 * a11, b05 = a02 * a13 - a03 * a12;
  const double b06 = a20 * a31 - a21 * a30, b07 = a20 * a32 - a22 * a30, b08 = a20 * a33 - a23 * a30;
  const double b09 = a21 * a32 - a22 * a31, b10 = a21 * a33 - a23 * a31, b11 = a22 * a33 - a23 * a32;
  // Columns 0 and 1 of the result combine rows 1 and 0 with the minors of rows 2 and 3; columns 2
  // and 3 combine rows 3 and 2 with the minors of rows 0 and 1. The signs alternate as in a
  // checkerboard.
  adj[0][0] = a11 * b11 - a12 * b10 + a13 * b09;
  adj[0][1] = -a01 * b11 + a02 * b10 - a03 * b09;
  adj[0][2] = a31 * b05 - a32 * b04 + a33 * b03;
  adj[0][3] = -a21 * b05 + a22 * b04 - a23 * b03;
  adj[1][0] = -a10 * b11 + a12 * b08 - a13 * b07;
  adj[1][1] = a00 * b11 - a02 * b08 + a03 * b07;
  adj[1][2] = -a30 * b05 + a32 * b02 - a33 * b01;
  adj[1][3] = a20 * b05 - a22 * b02 + a23 * b01;
  adj[2][0] = a10 * b10 - a11 * b08 + a13 * b06;
  adj[2][1] = -a00 * b10 + a01 * b08 - a03 * b06;
  adj[2][2] = a30 * b04 - a31 * b02 + a33 * b00;
  adj[2][3] = -a20 * b04 + a21 * b02 - a23 * b00;
  adj[3][0] = -a10 * b09 + a11 * b07 - a12 * b06;
  adj[3][1] = a00 * b09 - a01 * b07 + a02 * b06;
  adj[3][2] = -a30 * b03 + a31 * b01 - a32 * b00;
  adj[3][3] = a20 * b03 - a21 * b01 + a22 * b00;
}

}  // namespace

float Matrix4x4::determinant() const {
  double adj[4][4];
  Adjugate(m, adj);
  // Expansion along row 0: its entries times their cofactors, which the transposed layout puts in
  // column 0 of adj.
  return static_cast<float>(m[0][0] * adj[0][0] + m[0][1] * adj[1][0] + m[0][2] * adj[2][0] + m[0][3] * adj[3][0]);
}

Matrix4x4 Matrix4x4::inverse() const {
  double adj[4][4];
  Adjugate(m, adj);
  // Kept in double and taken from the adjugate already at hand; calling determinant() would
  // compute it again and round to float. For Scale(2, 4, 5) it is 40 and adj[0][0] is 20, giving
  // 0.5.
  const double det = m[0][0] * adj[0][0] + m[0][1] * adj[1][0] + m[0][2] * adj[2][0] + m[0][3] * adj[3][0];
  // Only an exact zero counts as singular; a tiny determinant still divides and can give very
  // large entries.
  if (det == 0.0) return zero;
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = static_cast<float>(adj[i][j] / det);
  return r;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& t) {
  Matrix4x4 r = identity;
  r.m[0][3] = t.x;
  r.m[1][3] = t.y;
  r.m[2][3] = t.z;
  return r;
}

// q is applied as it stands, so it must have unit length for the columns to be unit and
// orthogonal.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
  // Columns are the rotated right, up and forward axes.
  const Vector3 columns[3] = {q * Vector3::right, q * Vector3::up, q * Vector3::forward};
  Matrix4x4 r = identity;
  for (int c = 0; c < 3; ++c)
    for (int row = 0; row < 3; ++row) r.m[row][c] = columns[c][row];
  return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& s) {
  Matrix4x4 r = identity;
  r.m[0][0] = s.x;
  r.m[1][1] = s.y;
  r.m[2][2] = s.z;
  return r;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& translation, const Quaternion& rotation, const Vector3& scale) {
  // The rightmost factor acts first. With no rotation, scale 2 and translation 5 along x, the
  // point x = 1 goes to 2 and then 7; translating first would give 12.
  return Translate(translation) * Rotate(rotation) * Scale(scale);
}

std::ostream& operator<<(std::ostream& out, const Matrix4x4& m) {
  // Rows are separated by a space, not a line break, so the matrix prints on one line.
  for (int r = 0; r < 4; ++r)
    out << fmt::format("{}[{}, {}, {}, {}]", r == 0 ? "" : " ", m.m[r][0], m.m[r][1], m.m[r][2], m.m[r][3]);
  return out;
}

}  // namespace engine
