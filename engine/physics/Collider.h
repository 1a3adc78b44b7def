#pragma once
// Base of the collider components: a shape on its object, solid or a trigger volume.
//
// A collider belongs to the nearest Rigidbody on its object or above it (attachedRigidbody) and moves
// with that body; without one it is static and follows its own transform when game code moves it.
// Solid colliders of one body form one rigid shape; colliders of the same body never touch each other.
// Trigger colliders sense other colliders (enter / stay each step / exit, after each fixed step) and push
// nothing. Callbacks need a body on at least one side; a step reports what touched in the poses it began
// with. Trigger callbacks go to the components of the collider's object and, when the collider rides a
// body on another object, to that object's components too. The component's enabled flag and its object's
// active state put it into and out of the world; leaving the world ends its trigger contacts with an exit.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct ColliderProxy;

enum class ColliderKind { Box, Sphere, Mesh };

class Collider : public Component {
 public:
  ~Collider() override;

  ColliderKind kind() const { return kind_; }

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  // Centre of the shape in the object's local frame.
  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& center);

  // Sliding friction of the surface, combined with the other side's by product (0 slides freely). A
  // static collider's own; a body's colliders share the body's. Takes effect as it enters the world.
  float friction() const { return friction_; }
  void SetFriction(float friction) { friction_ = friction; }

  // The body this collider moves with (nullptr when static or not in the world).
  Rigidbody* attachedRigidbody() const;

  // The point of the collider nearest to `position` (world); `position` itself when it is inside (a
  // mesh has no inside: the nearest point of its surface).
  virtual Vector3 ClosestPoint(const Vector3& position) const = 0;

  void OnEnable() override;
  void OnDisable() override;

  // Engine bookkeeping.
  ColliderProxy* proxy() const { return proxy_; }
  void SetProxy(ColliderProxy* proxy) { proxy_ = proxy; }

 protected:
  explicit Collider(ColliderKind kind) : kind_(kind) {}
  // The shape changed: the world rebuilds it before the next step or query.
  void ShapeChanged();

 private:
  ColliderKind kind_;
  bool isTrigger_ = false;
  float friction_ = 0.5f;
  Vector3 center_;
  ColliderProxy* proxy_ = nullptr;
  PhysicsWorld* world_ = nullptr;
};

}  // namespace engine
