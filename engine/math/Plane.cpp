/*
 * Builds planes with a normalised normal and intersects them with rays.
 */
#include "engine/math/Plane.h"

#include <cmath>

namespace engine {

// distance reads the normal member, already normalised because it is declared first.
Plane::Plane(const Vector3& normal_, const Vector3& point)
    : normal(normal_.normalized()), distance(-Vector3::Dot(normal, point)) {}

Plane::Plane(const Vector3& normal_, float distance_) : normal(normal_.normalized()), distance(distance_) {}

Plane::Plane(const Vector3& a, const Vector3& b, const Vector3& c)
    : normal(Vector3::Cross(b - a, c - a).normalized()), distance(-Vector3::Dot(normal, a)) {}

bool Plane::Raycast(const Ray& ray, float& enter) const {
  const float along = Vector3::Dot(ray.direction, normal);
  const float offset = -Vector3::Dot(ray.origin, normal) - distance;
  if (std::fabs(along) < 1e-7f) {
    enter = 0.0f;
    return false;
  }
  // Solves dot(origin + enter * direction, normal) + distance = 0. An origin on the plane gives 0
  // and so false.
  enter = offset / along;
  return enter > 0.0f;
}

}  // namespace engine
