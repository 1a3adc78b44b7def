/*
 * Ties a collider to the current physics world while it is enabled and passes shape changes on to
 * that world.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/internal/PhysicsInternals.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// Does nothing after OnDisable, which has already cleared world_.
Collider::~Collider() {
  if (world_ && proxy_) world_->RemoveCollider(this);
}

void Collider::SetIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetCenter(const Vector3& center) {
  center_ = center;
  ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  return proxy_ && proxy_->body ? proxy_->body->owner : nullptr;
}

// Outside the world the setters only store their values.
void Collider::ShapeChanged() {
  if (world_ && proxy_) world_->ColliderChanged(this);
}

void Collider::OnEnable() {
  world_ = PhysicsWorld::Current();
  if (world_) world_->AddCollider(this);
}

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(this);
  world_ = nullptr;
}

}  // namespace engine
