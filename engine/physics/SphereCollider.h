#pragma once
// A sphere: centre in the object's local frame and radius, scaled by the object's largest scale.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(ColliderKind::Sphere) {}

  float radius() const { return radius_; }
  // Negative radii are taken by their magnitude.
  void SetRadius(float radius);

  Vector3 ClosestPoint(const Vector3& position) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
