#pragma once
// A rotation (x, y, z, w). Positive angles turn clockwise when looking along the axis, as the
// left-handed world expects: AngleAxis(90, up) turns forward into right.
#include "engine/math/Vector3.h"

#include <cmath>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include <ostream>

namespace engine {

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static const Quaternion identity;

  // Exact comparison; use ApproxEqual for computed rotations.
  constexpr bool operator==(const Quaternion&) const = default;

  // Applies o first, then this. Inline, with the unit and inverse below: transforms and the physics
  // wrapper compose rotations many times per car per step.
  Quaternion operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vector3 operator*(const Vector3& v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v), with q the vector part.
    const Vector3 q{x, y, z};
    const Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
  }
  Quaternion& operator*=(const Quaternion& o) { return *this = *this * o; }

  // Euler angles in degrees, each in [0, 360), such that Euler(eulerAngles()) is this rotation.
  Vector3 eulerAngles() const;
  Quaternion normalized() const {
    const float length = std::sqrt(Dot(*this, *this));
    if (length < 1e-5f) return Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
    return {x / length, y / length, z / length, w / length};
  }
  void Normalize() { *this = normalized(); }
  // Angle in degrees and unit axis of this rotation (axis is right for the identity).
  void ToAngleAxis(float& angle, Vector3& axis) const;

  static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  static Quaternion Inverse(const Quaternion& q) {
    const float sqrLength = Dot(q, q);
    if (sqrLength == 0.0f) return Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
    return {-q.x / sqrLength, -q.y / sqrLength, -q.z / sqrLength, q.w / sqrLength};
  }
  static Quaternion Normalize(const Quaternion& q) { return q.normalized(); }
  // Angle in degrees between two rotations, 0..180.
  static float Angle(const Quaternion& a, const Quaternion& b);
  static Quaternion AngleAxis(float degrees, const Vector3& axis);
  // Rotates z degrees about forward, then x about right, then y about up.
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  // Turns forward (0,0,1) onto forward and up as near to up as possible. When forward is parallel to
  // up the shortest turn from (0,0,1) is used; a zero forward gives the identity.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up);
  // The shortest rotation taking the direction from onto the direction to.
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Normalised linear blend along the shorter arc; t clamped to [0, 1].
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
  // True when the components agree within tolerance, counting q and -q as the same rotation.
  static bool ApproxEqual(const Quaternion& a, const Quaternion& b, float tolerance = 1e-5f);
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

std::ostream& operator<<(std::ostream& out, const Quaternion& q);

}  // namespace engine

template <>
struct fmt::formatter<engine::Quaternion> : fmt::ostream_formatter {};
