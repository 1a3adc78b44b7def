/*
 * Stores a sphere's radius as a magnitude and finds the closest point in world space.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SphereCollider::SetRadius(float radius) {
  radius_ = std::fabs(radius);
  ShapeChanged();
}

Vector3 SphereCollider::ClosestPoint(const Vector3& position) const {
  const Transform* t = transform();
  const Vector3 scale = t->lossyScale();
  const float r = radius_ * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  const Vector3 centre = t->TransformPoint(center());
  const Vector3 offset = position - centre;
  const float distance = offset.magnitude();
  // Points inside are returned unchanged. This also keeps the division below from meeting zero,
  // since distance is then greater than r.
  if (distance <= r) return position;
  return centre + offset * (r / distance);
}

}  // namespace engine
