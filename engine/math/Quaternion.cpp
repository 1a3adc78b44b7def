/*
 * Converts rotations between quaternions, Euler angles, axis and angle, and direction pairs, and
 * blends between them. Directions are normalised on entry, with the identity returned when one
 * vanishes, while most functions taking quaternions expect unit length. Since q and -q are the
 * same rotation, comparing and blending first settle which sign to use. The blends funnel into the
 * unclamped versions, and RotateTowards turns a limit in degrees into a blend fraction for them.
 */
#include "engine/math/Quaternion.h"

#include "engine/math/Mathf.h"

#include <cmath>

namespace engine {

namespace {

constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// Degrees wrapped into [0, 360).
float WrapDegrees(double degrees) {
  // fmod keeps the sign of its input, so -30 stays -30 and needs the added turn to become 330.
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0.0) wrapped += 360.0;
  float result = static_cast<float>(wrapped);
  // A double just under 360 can round up to 360 when made a float, which would break the half-open
  // range.
  if (result >= 360.0f) result = 0.0f;
  return result;
}

// Rotation whose columns are the images of right, up and forward (all unit and orthogonal).
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch solves for a component that is large here, with s four times that component, so
  // the divisions stay well away from zero. Half a turn about up has diagonal (-1, 1, -1) and
  // trace -1: the m11 branch gets s = 4 and y = 1, where the first branch would divide by zero.
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  // Removes the small length error left by rounding in the basis vectors.
  return q.normalized();
}

}  // namespace

Vector3 Quaternion::eulerAngles() const {
  // Entries of the column-vector rotation matrix M = Ry * Rx * Rz.
  const double qx = x, qy = y, qz = z, qw = w;
  const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
  const double m02 = 2.0 * (qx * qz + qw * qy);
  const double m10 = 2.0 * (qx * qy + qw * qz);
  const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
  const double m12 = 2.0 * (qy * qz - qw * qx);
  const double m20 = 2.0 * (qx * qz - qw * qy);
  const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
  // atan2 keeps the pitch accurate near straight up or down, where asin(-m12) would not.
  const double cosX = std::sqrt(m02 * m02 + m22 * m22);
  // m12 is -sin(x). cosX is never negative, so the pitch lies within 90 degrees of level, and
  // wrapping then puts negative pitches in 270 to 360.
  const double ex = std::atan2(-m12, cosX);
  double ey, ez;
  if (cosX > 1e-4) {
    // m02 and m22 are the sine and cosine of y, both scaled by cos(x), as m10 and m11 are for z.
    // The scale cancels in atan2 but leaves only rounding noise as cos(x) nears zero, hence the
    // threshold.
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: only the sum of the y and z turns matters; put it all on y.
    ey = std::atan2(-m20, m00);
    ez = 0.0;
  }
  return {WrapDegrees(ex * kRadToDeg), WrapDegrees(ey * kRadToDeg), WrapDegrees(ez * kRadToDeg)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
  const Quaternion q = normalized();
  // Rounding in the normalisation can leave w just beyond 1, where acos would give NaN.
  const double cw = q.w < -1.0f ? -1.0 : (q.w > 1.0f ? 1.0 : q.w);
  // The angle runs from 0 to 360: a negative w gives more than 180, so -q reports the rest of the
  // turn about the opposite axis.
  angle = static_cast<float>(2.0 * std::acos(cw) * kRadToDeg);
  const double s = std::sqrt(1.0 - cw * cw);
  // s is the sine of half the angle, the factor on the axis in x, y and z. Near zero no axis can
  // be recovered, so right stands in.
  if (s < 1e-6) {
    axis = Vector3::right;
  } else {
    axis = Vector3{static_cast<float>(q.x / s), static_cast<float>(q.y / s), static_cast<float>(q.z / s)};
  }
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  // The absolute value treats q and -q as equal and keeps the angle at 180 or less.
  double d = std::fabs(static_cast<double>(Dot(a, b)));
  if (d > 1.0) d = 1.0;
  return static_cast<float>(2.0 * std::acos(d) * kRadToDeg);
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
  const Vector3 unit = axis.normalized();
  if (unit == Vector3::zero) return identity;
  const double half = degrees * kDegToRad * 0.5;
  const float s = static_cast<float>(std::sin(half));
  return {unit.x * s, unit.y * s, unit.z * s, static_cast<float>(std::cos(half))};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
  // The factor order must match the matrix M = Ry * Rx * Rz that eulerAngles takes apart, or the
  // two stop being inverses.
  return AngleAxis(y, Vector3::up) * AngleAxis(x, Vector3::right) * AngleAxis(z, Vector3::forward);
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  const Vector3 f = forward.normalized();
  if (f == Vector3::zero) return identity;
  const Vector3 r = Vector3::Cross(up, f).normalized();
  // No sideways axis exists when up is parallel to forward or is zero.
  if (r == Vector3::zero) return FromToRotation(Vector3::forward, f);
  // Needs no normalising: f and r are already unit and perpendicular.
  const Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  const Vector3 a = from.normalized();
  const Vector3 b = to.normalized();
  if (a == Vector3::zero || b == Vector3::zero) return identity;
  const float d = Vector3::Dot(a, b);
  if (d >= 1.0f - 1e-6f) return identity;
  if (d <= -1.0f + 1e-6f) {
    // Opposite directions: half a turn about any axis perpendicular to from.
    Vector3 axis = Vector3::Cross(Vector3::right, a);
    // Right itself gives no perpendicular when from lies along it, so up is used instead.
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up, a);
    return AngleAxis(180.0f, axis);
  }
  // Half-angle construction: (a x b, 1 + a.b) normalised.
  const Vector3 c = Vector3::Cross(a, b);
  // Turning forward into right has cross (0, 1, 0) and d = 0, so (0, 1, 0, 1) normalises to 90
  // degrees about up. Near d = -1 all four components vanish, which is why opposites are handled
  // above.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  Quaternion end = b;
  double cosine = Dot(a, b);
  // A negative dot means b is on the far side; its negation is the same rotation by the shorter
  // arc.
  if (cosine < 0.0) {
    cosine = -cosine;
    end = {-b.x, -b.y, -b.z, -b.w};
  }
  // For nearly equal rotations sinTheta approaches zero, and the linear blend is almost the same
  // there.
  if (cosine > 0.9999) return LerpUnclamped(a, end, t);
  const double theta = std::acos(cosine);
  const double sinTheta = std::sin(theta);
  const float wa = static_cast<float>(std::sin((1.0 - t) * theta) / sinTheta);
  const float wb = static_cast<float>(std::sin(t * theta) / sinTheta);
  return Quaternion{a.x * wa + end.x * wb, a.y * wa + end.y * wb, a.z * wa + end.z * wb, a.w * wa + end.w * wb}
      .normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  // Flipping the sign of b's weight takes the shorter arc, as negating b does in SlerpUnclamped.
  const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  const float wa = 1.0f - t;
  const float wb = t * sign;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  // Avoids dividing by zero below. Otherwise a 90 degree gap with a limit of 30 blends by a third,
  // and the cap at 1 prevents passing to.
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

bool Quaternion::ApproxEqual(const Quaternion& a, const Quaternion& b, float tolerance) {
  auto within = [&](float sign) {
    return std::fabs(a.x - sign * b.x) <= tolerance && std::fabs(a.y - sign * b.y) <= tolerance &&
           std::fabs(a.z - sign * b.z) <= tolerance && std::fabs(a.w - sign * b.w) <= tolerance;
  };
  // One sign has to fit all four components; mixing signs between them would accept different
  // rotations.
  return within(1.0f) || within(-1.0f);
}

std::ostream& operator<<(std::ostream& out, const Quaternion& q) {
  return out << fmt::format("({}, {}, {}, {})", q.x, q.y, q.z, q.w);
}

}  // namespace engine
