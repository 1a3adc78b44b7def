#pragma once
// A point or direction on a plane (screen, touch, map): x right, y up.
#include <fmt/format.h>
#include <fmt/ostream.h>

#include <ostream>

namespace engine {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static const Vector2 zero;
  static const Vector2 one;
  static const Vector2 up;
  static const Vector2 down;
  static const Vector2 left;
  static const Vector2 right;

  float& operator[](int axis) { return axis == 0 ? x : y; }
  float operator[](int axis) const { return axis == 0 ? x : y; }

  constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(const Vector2& o) { return *this = *this + o; }
  Vector2& operator-=(const Vector2& o) { return *this = *this - o; }
  Vector2& operator*=(float s) { return *this = *this * s; }
  Vector2& operator/=(float s) { return *this = *this / s; }
  // Exact comparison; use ApproxEqual for computed values.
  constexpr bool operator==(const Vector2&) const = default;

  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const;
  // Unit vector in the same direction; the zero vector when the length is at most 1e-5.
  Vector2 normalized() const;
  void Normalize() { *this = normalized(); }

  static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  static float Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
  static Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
  static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * t; }
  static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
  // Unsigned angle in degrees, 0..180; 0 when either vector is (nearly) zero.
  static float Angle(const Vector2& from, const Vector2& to);
  // Positive when the turn from -> to is anticlockwise (x towards y).
  static float SignedAngle(const Vector2& from, const Vector2& to);
  static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
  static Vector2 Min(const Vector2& a, const Vector2& b);
  static Vector2 Max(const Vector2& a, const Vector2& b);
  static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
  // The vector turned a quarter anticlockwise.
  static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
  static bool ApproxEqual(const Vector2& a, const Vector2& b, float tolerance = 1e-5f);
};

constexpr Vector2 operator*(float s, const Vector2& v) { return v * s; }

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};

std::ostream& operator<<(std::ostream& out, const Vector2& v);

}  // namespace engine

template <>
struct fmt::formatter<engine::Vector2> : fmt::ostream_formatter {};
