#pragma once
// Shared numeric constants and small stateless geometry routines of the track model, its authoring
// operations and the AI's collision prediction. Results named "out" are written through references.
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace game {

using namespace engine;

class GI_Math {
 public:
  GI_Math() = delete;

  static constexpr float PI = 3.1415927f;
  static constexpr float ONEOVERPI = 0.31830987f;
  static constexpr float DEGTORAD = 0.017453292f;
  static constexpr float RADTODEG = 57.295776f;  // the float just below 57.29578
  static constexpr float MX_EPS1 = 0.1f;
  static constexpr float MX_EPS2 = 0.01f;
  static constexpr float MX_EPS3 = 0.001f;
  static constexpr float MX_EPS4 = 1e-4f;
  static constexpr float MX_EPS5 = 1e-5f;
  static constexpr float MX_EPS6 = 1e-6f;
  static constexpr float MX_EPS7 = 1e-7f;
  static constexpr float MX_EPS8 = 1e-8f;
  static constexpr float MX_EPS9 = 1e-9f;
  static constexpr float MX_EPS10 = 1e-10f;
  static constexpr float MPSTOMPH = 2.2369363f;  // metres per second to miles per hour
  static constexpr float MPHTOMPS = 0.44704f;
  static constexpr float METERSTOMILES = 0.0006213712f;

  static float Maxf(float a, float b) { return a >= b ? a : b; }
  static float Minf(float a, float b) { return a <= b ? a : b; }
  static float DegToRad(float deg) { return DEGTORAD * deg; }
  static float RadToDeg(float rad) { return RADTODEG * rad; }
  static void Swapf(float& a, float& b);
  static void Swap(float& a, float& b);

  // Roots of a*x^2 + b*x + c = 0, r1 >= r2 for a > 0. False (outputs untouched) when a = 0 or there
  // is no real root.
  static bool QuadraticFormula(float a, float b, float c, float& r1, float& r2);

  // First (u0) and last (u1) moment of contact of two spheres moving over one step u in [0, 1].
  // Both 0 when they already touch. Times outside [0, 1] are returned as they are.
  static bool SphereSweepSphere(float radiusA, const Vector3& aPos0, const Vector3& aPos1, float radiusB,
                                const Vector3& bPos0, const Vector3& bPos1, float& u0, float& u1);

  // Boxes by centre and half-size; touching boxes intersect.
  static bool AABBIntersectAABB(const Vector3& APos, const Vector3& AExt, const Vector3& BPos, const Vector3& BExt);

  // Contact interval [u0, u1] of two moving axis-aligned boxes over one step; both 0 when they
  // already overlap.
  static bool AABBSweepAABB(const Vector3& APos1, const Vector3& APos2, const Vector3& AExt, const Vector3& BPos1,
                            const Vector3& BPos2, const Vector3& BExt, float& u0, float& u1);

  // Writes the 3x3 rotation part of r, one rotated basis axis per row (row 0 right, 1 up, 2 forward).
  // Other entries of r are left as they are; q is not normalised first.
  static void UtilMatrixFromQuaternion(Matrix4x4& r, const Quaternion& q);

  static float UtilDeterminant2(float _11, float _12, float _21, float _22);
  static float UtilDeterminant3(float _11, float _12, float _13, float _21, float _22, float _23, float _31,
                                float _32, float _33);
  static float UtilDeterminant4(float _11, float _12, float _13, float _14, float _21, float _22, float _23,
                                float _24, float _31, float _32, float _33, float _34, float _41, float _42,
                                float _43, float _44);

  // Distance from vecPoint to the whole line through vecStart and vecEnd (not clamped to the segment).
  // vecStart and vecEnd must differ.
  static float DistanceToLineSegment(const Vector3& vecPoint, const Vector3& vecStart, const Vector3& vecEnd);

  // Parameter along rayStart -> rayEnd (0 at the start, 1 at the end) where the line meets the plane.
  // A line parallel to the plane gives an infinite or undefined value.
  static float RayIntersectPlane(const Vector3& rayStart, const Vector3& rayEnd, const Vector3& planeNormal,
                                 const Vector3& planePoint);

  // Zero counts as positive.
  static bool HaveTheSameSign(float first, float second);

  // Time of contact of a moving sphere with a plane. tMax is read as the latest acceptable time and
  // is overwritten only when true is returned.
  static bool SphereIntersectPlane(const Vector3& sphereCenter, float sphereRadius, const Vector3& sphereVelocity,
                                   const Vector3& planeNormal, const Vector3& planePoint, float& tMax);

  static Matrix4x4 MatrixFromQuaternion(const Quaternion& Q);
  // Q applied to right, up and forward.
  static void LocalAxisFromQuaternion(const Quaternion& Q, Vector3& Right, Vector3& Up, Vector3& Look);
};

}  // namespace game
