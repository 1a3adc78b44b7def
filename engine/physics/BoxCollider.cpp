/*
 * Keeps a box's size non-negative and finds the nearest point of the box as it is placed, turned
 * and scaled in the world.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

void BoxCollider::SetSize(const Vector3& size) {
  size_ = Vector3(std::fabs(size.x), std::fabs(size.y), std::fabs(size.z));
  ShapeChanged();
}

Vector3 BoxCollider::ClosestPoint(const Vector3& position) const {
  const Transform* t = transform();
  // In the box's own frame (unscaled axes), clamp to the scaled half extents.
  const Vector3 scale = t->lossyScale();
  const Vector3 half = Vector3(std::fabs(size_.x * scale.x), std::fabs(size_.y * scale.y), std::fabs(size_.z * scale.z)) * 0.5f;
  const Vector3 centre = t->TransformPoint(center());
  const Quaternion rotation = t->rotation();
  const Vector3 local = Quaternion::Inverse(rotation) * (position - centre);
  // With half extents of 1, local (3, 0.5, 0) becomes (1, 0.5, 0). The absolute values above keep
  // each lower bound at or below its upper one, as std::clamp requires.
  const Vector3 clamped(std::clamp(local.x, -half.x, half.x), std::clamp(local.y, -half.y, half.y),
                        std::clamp(local.z, -half.z, half.z));
  return centre + rotation * clamped;
}

}  // namespace engine
