#pragma once
// A box: centre and full size in the object's local frame, scaled with the object.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(ColliderKind::Box) {}

  Vector3 size() const { return size_; }
  // Negative sizes are taken by their magnitude.
  void SetSize(const Vector3& size);

  Vector3 ClosestPoint(const Vector3& position) const override;

 private:
  Vector3 size_ = Vector3::one;
};

}  // namespace engine
