/*
 * Lengths, steps and angles for plane vectors, with guards against dividing by a zero length.
 * ClampMagnitude builds on normalized and its short-length rule, and SignedAngle puts a sign on
 * the result of Angle.
 */
#include "engine/math/Vector2.h"

#include "engine/math/Mathf.h"

#include <cmath>

namespace engine {

float Vector2::magnitude() const { return std::sqrt(sqrMagnitude()); }

Vector2 Vector2::normalized() const {
  const float length = magnitude();
  if (length > 1e-5f) return *this / length;
  return zero;
}

Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

// Steps by a fixed distance: from (0, 0) towards (3, 4) by 2 gives (1.2, 1.6). A negative step
// moves away from the target, and equal points return early because the division below would be by
// zero.
Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
  const Vector2 toTarget = target - current;
  const float distance = toTarget.magnitude();
  if (distance == 0.0f || (maxDistanceDelta >= 0.0f && distance <= maxDistanceDelta)) return target;
  return current + toTarget / distance * maxDistanceDelta;
}

float Vector2::Angle(const Vector2& from, const Vector2& to) {
  const double denominator = std::sqrt(static_cast<double>(from.sqrMagnitude()) * to.sqrMagnitude());
  if (denominator < 1e-15) return 0.0f;
  double cosine = Dot(from, to) / denominator;
  // Rounding can push the ratio just past 1 or -1, where acos gives NaN.
  cosine = cosine < -1.0 ? -1.0 : (cosine > 1.0 ? 1.0 : cosine);
  return static_cast<float>(std::acos(cosine) * (180.0 / 3.14159265358979323846));
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
  return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::Min(const Vector2& a, const Vector2& b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
Vector2 Vector2::Max(const Vector2& a, const Vector2& b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
  // Comparing squares saves the square root for vectors that are already short enough.
  if (v.sqrMagnitude() > maxLength * maxLength) return v.normalized() * maxLength;
  return v;
}

bool Vector2::ApproxEqual(const Vector2& a, const Vector2& b, float tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

std::ostream& operator<<(std::ostream& out, const Vector2& v) { return out << fmt::format("({}, {})", v.x, v.y); }

}  // namespace engine
