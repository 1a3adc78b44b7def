/*
 * Solves contact, distance and rotation problems with plain arithmetic and no shared state. The
 * two sweeps hold A still and move B by the relative motion, so a contact time is a fraction of
 * the step. The rotation routines build on one matrix writer whose rows are the rotated axes, and
 * the axis reader depends on that layout.
 */
#include "game/track/GI_Math.h"

#include "engine/math/Mathf.h"

#include <cmath>

namespace game {

void GI_Math::Swapf(float& a, float& b) {
  const float t = a;
  a = b;
  b = t;
}

void GI_Math::Swap(float& a, float& b) { Swapf(a, b); }

// For x^2 - 5x + 6, d = 1 and the roots are 3 and 2. A negative a makes q negative, so r1 is then
// the smaller root.
bool GI_Math::QuadraticFormula(float a, float b, float c, float& r1, float& r2) {
  if (a == 0.0f) return false;
  const float d = b * b + (-4.0f * a) * c;
  if (d < 0.0f) return false;
  const float s = std::sqrt(d);
  const float q = 1.0f / (a + a);
  r1 = q * (s - b);
  r2 = q * (-b - s);
  return true;
}

// Solves |ab + u*v| = r for u. With radii 1 and 1, A at rest at 0 and B going from 10 to 0, 100u^2
// - 200u + 96 = 0 gives 0.8 and 1.2. Equal motions make the first coefficient zero, so spheres
// that are apart return false.
bool GI_Math::SphereSweepSphere(float radiusA, const Vector3& aPos0, const Vector3& aPos1, float radiusB,
                                const Vector3& bPos0, const Vector3& bPos1, float& u0, float& u1) {
  const Vector3 vA = aPos1 - aPos0;
  const Vector3 vB = bPos1 - bPos0;
  const Vector3 ab = bPos0 - aPos0;
  const Vector3 v = vB - vA;
  const float r = radiusA + radiusB;
  const float abSqr = Vector3::Dot(ab, ab);
  if (abSqr <= r * r) {
    u0 = 0.0f;
    u1 = 0.0f;
    return true;
  }
  if (!QuadraticFormula(Vector3::Dot(v, v), 2.0f * Vector3::Dot(v, ab), abSqr - r * r, u0, u1)) return false;
  // The solver puts the larger root first, but u0 must be the entry.
  if (u0 > u1) Swapf(u0, u1);
  return true;
}

bool GI_Math::AABBIntersectAABB(const Vector3& APos, const Vector3& AExt, const Vector3& BPos, const Vector3& BExt) {
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(BPos[i] - APos[i]) > AExt[i] + BExt[i]) return false;
  }
  return true;
}

bool GI_Math::AABBSweepAABB(const Vector3& APos1, const Vector3& APos2, const Vector3& AExt, const Vector3& BPos1,
                            const Vector3& BPos2, const Vector3& BExt, float& u0, float& u1) {
  const Vector3 v = (BPos2 - BPos1) - (APos2 - APos1);
  if (AABBIntersectAABB(APos1, AExt, BPos1, BExt)) {
    u0 = 0.0f;
    u1 = 0.0f;
    return true;
  }
  const Vector3 aMin = APos1 - AExt, aMax = APos1 + AExt;
  const Vector3 bMin = BPos1 - BExt, bMax = BPos1 + BExt;
  // An axis that overlaps and has no relative motion keeps the whole step, 0 to 1.
  float first[3] = {0.0f, 0.0f, 0.0f};
  float last[3] = {1.0f, 1.0f, 1.0f};
  for (int i = 0; i < 3; ++i) {
    const bool bAbove = aMax[i] < bMin[i];
    const bool bBelow = bMax[i] < aMin[i];
    // Apart on this axis and not closing the gap: the boxes can never meet, whatever the other axes say.
    if ((bAbove && !(v[i] < 0.0f)) || (bBelow && !(v[i] > 0.0f))) return false;
    if (bAbove && v[i] < 0.0f) {
      // Gap over closing speed: aMax 1, bMin 9 and v -10 give 0.8.
      first[i] = (aMax[i] - bMin[i]) / v[i];
    } else if (bBelow && v[i] > 0.0f) {
      first[i] = (aMin[i] - bMax[i]) / v[i];
    }
    if (bMax[i] > aMin[i] && v[i] < 0.0f) {
      // The overlap ends when B's trailing face reaches A's far face: aMin -1, bMax 11 and v -10
      // give 1.2.
      last[i] = (aMin[i] - bMax[i]) / v[i];
    } else if (aMax[i] > bMin[i] && v[i] > 0.0f) {
      last[i] = (aMax[i] - bMin[i]) / v[i];
    }
  }
  // The boxes meet only while all three axes overlap: from the latest start to the earliest end.
  u0 = Maxf(first[0], Maxf(first[1], first[2]));
  u1 = Minf(last[0], Minf(last[1], last[2]));
  return u0 <= u1;
}

// A quarter turn about z (z and w about 0.7071) makes row 0 about (0, 1, 0): right turns to up.
void GI_Math::UtilMatrixFromQuaternion(Matrix4x4& r, const Quaternion& q) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  r(0, 0) = 1.0f - 2.0f * y * y - 2.0f * z * z;
  r(0, 1) = 2.0f * x * y + 2.0f * w * z;
  r(0, 2) = 2.0f * x * z - 2.0f * w * y;
  r(1, 0) = 2.0f * x * y - 2.0f * w * z;
  r(1, 1) = 1.0f - 2.0f * x * x - 2.0f * z * z;
  r(1, 2) = 2.0f * y * z + 2.0f * w * x;
  r(2, 0) = 2.0f * x * z + 2.0f * w * y;
  r(2, 1) = 2.0f * y * z - 2.0f * w * x;
  r(2, 2) = 1.0f - 2.0f * x * x - 2.0f * y * y;
}

float GI_Math::UtilDeterminant2(float _11, float _12, float _21, float _22) { return _11 * _22 - _12 * _21; }

float GI_Math::UtilDeterminant3(float _11, float _12, float _13, float _21, float _22, float _23, float _31,
                                float _32, float _33) {
  return _11 * (_22 * _33 - _23 * _32) - _12 * (_21 * _33 - _23 * _31) + _13 * (_21 * _32 - _22 * _31);
}

float GI_Math::UtilDeterminant4(float _11, float _12, float _13, float _14, float _21, float _22, float _23,
                                float _24, float _31, float _32, float _33, float _34, float _41, float _42,
                                float _43, float _44) {
  return _11 * UtilDeterminant3(_22, _23, _24, _32, _33, _34, _42, _43, _44) -
         _12 * UtilDeterminant3(_21, _23, _24, _31, _33, _34, _41, _43, _44) +
         _13 * UtilDeterminant3(_21, _22, _24, _31, _32, _34, _41, _42, _44) -
         _14 * UtilDeterminant3(_21, _22, _23, _31, _32, _33, _41, _42, _43);
}

float GI_Math::DistanceToLineSegment(const Vector3& vecPoint, const Vector3& vecStart, const Vector3& vecEnd) {
  const Vector3 along = vecEnd - vecStart;
  const Vector3 d = along / along.magnitude();
  const Vector3 foot = vecStart + d * Vector3::Dot(d, vecPoint - vecStart);
  return (vecPoint - foot).magnitude();
}

// The normal's length and sign cancel out. Going from height 10 to -10 through a plane at 0 gives
// 10 / 20 = 0.5.
float GI_Math::RayIntersectPlane(const Vector3& rayStart, const Vector3& rayEnd, const Vector3& planeNormal,
                                 const Vector3& planePoint) {
  return Vector3::Dot(rayStart - planePoint, planeNormal) / -Vector3::Dot(rayEnd - rayStart, planeNormal);
}

bool GI_Math::HaveTheSameSign(float first, float second) { return Mathf::Sign(first) == Mathf::Sign(second); }

bool GI_Math::SphereIntersectPlane(const Vector3& sphereCenter, float sphereRadius, const Vector3& sphereVelocity,
                                   const Vector3& planeNormal, const Vector3& planePoint, float& tMax) {
  // The gap between sphere and plane; planeNormal must have unit length for the radius to be
  // subtracted from it.
  const float dist = Vector3::Dot(sphereCenter - planePoint, planeNormal) - sphereRadius;
  const float vn = Vector3::Dot(sphereVelocity, planeNormal);
  if (dist >= 0.0f && vn <= -0.0000001f) {
    // A gap of 4 closing at 2 gives 2, accepted when tMax is at least 2.
    const float t = -dist / vn;
    if (tMax < t) return false;
    tMax = t;
    return true;
  }
  if (vn > -0.00001f) return false;
  if (dist < -sphereRadius) return false;
  // The plane already cuts the sphere, with the centre not behind it. The result is the signed
  // gap, a length and not a time: centre 0.4 above with radius 1 gives -0.6. The incoming tMax is
  // not compared.
  tMax = dist;
  return true;
}

Matrix4x4 GI_Math::MatrixFromQuaternion(const Quaternion& Q) {
  Matrix4x4 r;
  UtilMatrixFromQuaternion(r, Q);
  // The writer above fills only the 3x3 part, so the fourth row and column are set here.
  r(3, 0) = 0.0f;
  r(3, 1) = 0.0f;
  r(3, 2) = 0.0f;
  r(0, 3) = 0.0f;
  r(1, 3) = 0.0f;
  r(2, 3) = 0.0f;
  r(3, 3) = 1.0f;
  return r;
}

void GI_Math::LocalAxisFromQuaternion(const Quaternion& Q, Vector3& Right, Vector3& Up, Vector3& Look) {
  const Matrix4x4 m = MatrixFromQuaternion(Q);
  Right = Vector3{m(0, 0), m(0, 1), m(0, 2)};
  Up = Vector3{m(1, 0), m(1, 1), m(1, 2)};
  Look = Vector3{m(2, 0), m(2, 1), m(2, 2)};
}

}  // namespace game
