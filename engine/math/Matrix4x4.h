#pragma once
// A 4x4 matrix indexed m(row, column). Points are columns: MultiplyPoint computes M * (p, 1), so a
// transform's translation sits in column 3.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

#include <ostream>

namespace engine {

struct Matrix4x4 {
  float m[4][4] = {};

  static const Matrix4x4 zero;
  static const Matrix4x4 identity;

  float& operator()(int row, int column) { return m[row][column]; }
  float operator()(int row, int column) const { return m[row][column]; }
  constexpr bool operator==(const Matrix4x4&) const = default;

  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector4 operator*(const Vector4& v) const;

  Vector4 GetRow(int row) const;
  Vector4 GetColumn(int column) const;
  void SetRow(int row, const Vector4& v);
  void SetColumn(int column, const Vector4& v);

  // Full projective transform, dividing by the resulting w.
  Vector3 MultiplyPoint(const Vector3& p) const;
  // Affine transform: rotation, scale and translation, bottom row ignored.
  Vector3 MultiplyPoint3x4(const Vector3& p) const;
  // Direction transform: rotation and scale only.
  Vector3 MultiplyVector(const Vector3& v) const;

  Matrix4x4 transpose() const;
  // The inverse; the zero matrix when this one is singular.
  Matrix4x4 inverse() const;
  float determinant() const;

  static Matrix4x4 Translate(const Vector3& t);
  static Matrix4x4 Rotate(const Quaternion& q);
  static Matrix4x4 Scale(const Vector3& s);
  // Scales, then rotates, then translates.
  static Matrix4x4 TRS(const Vector3& translation, const Quaternion& rotation, const Vector3& scale);
  static Matrix4x4 Inverse(const Matrix4x4& m) { return m.inverse(); }
  static Matrix4x4 Transpose(const Matrix4x4& m) { return m.transpose(); }
};

inline constexpr Matrix4x4 Matrix4x4::zero{};
inline constexpr Matrix4x4 Matrix4x4::identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

std::ostream& operator<<(std::ostream& out, const Matrix4x4& m);

}  // namespace engine

template <>
struct fmt::formatter<engine::Matrix4x4> : fmt::ostream_formatter {};
