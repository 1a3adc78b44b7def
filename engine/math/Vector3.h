#pragma once
// A point or direction in the world: left-handed, x right, y up, z forward.
#include <cmath>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include <ostream>

namespace engine {

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static const Vector3 zero;
  static const Vector3 one;
  static const Vector3 up;
  static const Vector3 down;
  static const Vector3 left;
  static const Vector3 right;
  static const Vector3 forward;
  static const Vector3 back;

  // Components by axis index 0..2, for code that treats the three axes alike.
  float& operator[](int axis) { return axis == 0 ? x : (axis == 1 ? y : z); }
  float operator[](int axis) const { return axis == 0 ? x : (axis == 1 ? y : z); }

  constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
  Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
  Vector3& operator*=(float s) { return *this = *this * s; }
  Vector3& operator/=(float s) { return *this = *this / s; }
  // Exact comparison; use ApproxEqual for computed values.
  constexpr bool operator==(const Vector3&) const = default;

  float sqrMagnitude() const { return x * x + y * y + z * z; }
  // Inline: the drivers and the physics wrapper call these several times per car per step.
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Unit vector in the same direction; the zero vector when the length is at most 1e-5.
  Vector3 normalized() const {
    const float length = magnitude();
    if (length > 1e-5f) return *this / length;
    return Vector3(0.0f, 0.0f, 0.0f);
  }
  void Normalize() { *this = normalized(); }

  static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // cross(up, forward) = right in the left-handed frame.
  static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static Vector3 Normalize(const Vector3& v) { return v.normalized(); }
  static float Magnitude(const Vector3& v) { return v.magnitude(); }
  static float SqrMagnitude(const Vector3& v) { return v.sqrMagnitude(); }
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
  static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
  // Unsigned angle in degrees, 0..180; 0 when either vector is (nearly) zero.
  static float Angle(const Vector3& from, const Vector3& to);
  // Angle in degrees, signed like AngleAxis: positive when a positive turn about axis takes from towards to.
  static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
  static Vector3 Project(const Vector3& v, const Vector3& onNormal);
  static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
  static Vector3 Reflect(const Vector3& direction, const Vector3& normal);
  static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 Min(const Vector3& a, const Vector3& b);
  static Vector3 Max(const Vector3& a, const Vector3& b);
  static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
  static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                            float maxSpeed, float deltaTime);
  // Per-component comparison within tolerance.
  static bool ApproxEqual(const Vector3& a, const Vector3& b, float tolerance = 1e-5f);
};

constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};

std::ostream& operator<<(std::ostream& out, const Vector3& v);

}  // namespace engine

template <>
struct fmt::formatter<engine::Vector3> : fmt::ostream_formatter {};
