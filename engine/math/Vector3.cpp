/*
 * Interpolation, angles, projections and damped motion for world vectors. The functions keep no
 * state of their own: SmoothDamp hands its velocity back through a reference, and the caller
 * passes the same variable in on the next step. SignedAngle builds on Angle, and ProjectOnPlane on
 * Project.
 */
#include "engine/math/Vector3.h"

#include "engine/math/Mathf.h"

#include <cmath>

namespace engine {

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
  const Vector3 toTarget = target - current;
  const float distance = toTarget.magnitude();
  if (distance == 0.0f || (maxDistanceDelta >= 0.0f && distance <= maxDistanceDelta)) return target;
  return current + toTarget / distance * maxDistanceDelta;
}

// In double: directions whose lengths' product has a root under 1e-15 have no angle.
float Vector3::Angle(const Vector3& from, const Vector3& to) {
  // Widened before multiplying, since the product of two tiny squared lengths could underflow to
  // zero in float.
  const double lengths = static_cast<double>(from.sqrMagnitude()) * to.sqrMagnitude();
  const double root = std::sqrt(lengths);
  if (root < 1e-15) return 0.0f;
  const double cosine = Dot(from, to) / root;
  const double clamped = cosine < -1.0 ? -1.0 : (cosine > 1.0 ? 1.0 : cosine);
  return static_cast<float>(std::acos(clamped) * (180.0 / 3.14159265358979323846));
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

// Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto (2, 0,
// 0) gives 6 / 4 = 1.5 and so (3, 0, 0). A nearly zero onNormal gives zero, which makes
// ProjectOnPlane return v unchanged.
Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
  const float sqrLength = onNormal.sqrMagnitude();
  if (sqrLength < 1e-12f) return zero;
  return onNormal * (Dot(v, onNormal) / sqrLength);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }

Vector3 Vector3::Reflect(const Vector3& direction, const Vector3& normal) {
  // Mirrors only for a unit normal: (1, -1, 0) against (0, 1, 0) gives (1, 1, 0).
  return direction - normal * (2.0f * Dot(normal, direction));
}

Vector3 Vector3::Min(const Vector3& a, const Vector3& b) {
  return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
}

Vector3 Vector3::Max(const Vector3& a, const Vector3& b) {
  return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
  if (v.sqrMagnitude() > maxLength * maxLength) return v.normalized() * maxLength;
  return v;
}

// A critically damped spring, with decay approximating exp(-x). From 0 to 10 at rest, with
// smoothTime 1, deltaTime 0.5 and a high maxSpeed, x is 1, decay about 0.368, the result about
// 2.63 and the new velocity about 7.37.
Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  // Limits speed by shortening the gap the spring sees, so the step aims at clampedTarget while
  // the overshoot test still uses the real target.
  const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
  const Vector3 clampedTarget = current - change;
  const Vector3 temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * decay;
  Vector3 result = clampedTarget + (change + temp) * decay;
  // Never overshoot the target.
  if (Dot(target - current, result - target) > 0.0f) {
    result = target;
    velocity = zero;
  }
  return result;
}

bool Vector3::ApproxEqual(const Vector3& a, const Vector3& b, float tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

std::ostream& operator<<(std::ostream& out, const Vector3& v) {
  return out << fmt::format("({}, {}, {})", v.x, v.y, v.z);
}

}  // namespace engine
