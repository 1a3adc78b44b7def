#pragma once
// A plane as a unit normal and a distance: the points p with dot(normal, p) + distance = 0.
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Plane {
  Vector3 normal = Vector3::up;
  float distance = 0.0f;

  constexpr Plane() = default;
  // Through point, facing normal (normalised).
  Plane(const Vector3& normal_, const Vector3& point);
  Plane(const Vector3& normal_, float distance_);
  // Through three points; the normal follows cross(b - a, c - a).
  Plane(const Vector3& a, const Vector3& b, const Vector3& c);

  // True exactly when dot(normal, p) + distance > 0: a point on the plane is on the false side.
  bool GetSide(const Vector3& point) const { return Vector3::Dot(normal, point) + distance > 0.0f; }
  bool SameSide(const Vector3& a, const Vector3& b) const { return GetSide(a) == GetSide(b); }
  // Signed: positive on the normal's side.
  float GetDistanceToPoint(const Vector3& point) const { return Vector3::Dot(normal, point) + distance; }
  Vector3 ClosestPointOnPlane(const Vector3& point) const { return point - normal * GetDistanceToPoint(point); }
  // Distance along the ray to the plane in enter. False when the ray is parallel (enter = 0) or the
  // plane lies behind the origin (enter is then negative).
  bool Raycast(const Ray& ray, float& enter) const;
  Plane flipped() const { return Plane{-normal, -distance}; }
};

}  // namespace engine
