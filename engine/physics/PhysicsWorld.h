#pragma once
// The physics of one Engine: every enabled Rigidbody and Collider of the loaded scenes in one
// simulation. It is a system of the game loop (made on first use): each fixed step it takes the poses
// game code set, simulates one step of fixedDeltaTime, writes the bodies' poses back, and in the contact
// phase that follows delivers trigger enter/stay/exit and collision enter to the components of both
// objects (enabled components on active objects only).
#include "engine/core/EngineSystem.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

#include <memory>

class btActionInterface;
class btDiscreteDynamicsWorld;

namespace engine {

class Collider;
class Rigidbody;
class RayNeighbourhood;

class PhysicsWorld : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The present Engine's physics, added to its loop on first use; nullptr without an Engine.
  static PhysicsWorld* Current();

  void OnFixedStep() override;
  void OnFixedStepContacts() override;

  Vector3 gravity() const;
  void SetGravity(const Vector3& gravity);

  // Collision matrix between layers; symmetric. By default every pair collides except that
  // "Car Trigger" volumes sense only car bodies ("Car", "Traffic").
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;

  // Casts against the colliders of the masked layers. Trigger volumes are not hit unless asked for.
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
               bool hitTriggers, RaycastHit* hit);
  bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                  LayerMask mask, bool hitTriggers, RaycastHit* hit);

  // Brings the simulation up to date with the scene (new colliders, moved transforms). Steps and casts
  // do this themselves.
  void SyncTransforms();

  // Fixed steps simulated so far.
  long stepCount() const;

  // Registration, called by the components.
  void AddCollider(Collider* collider);
  void RemoveCollider(Collider* collider);
  void ColliderChanged(Collider* collider);
  void AddBody(Rigidbody* body);
  void RemoveBody(Rigidbody* body);
  void BodyChanged(Rigidbody* body);

  // Engine side: work run inside each simulation step (vehicles) and the simulation itself.
  void AddAction(btActionInterface* action);
  void RemoveAction(btActionInterface* action);
  btDiscreteDynamicsWorld* bulletWorld();
  // A ray from `from` to `to` against the simulation as it stands, without syncing: for work inside a
  // step (wheel probes). `ignore` (a simulation object) is passed through; triggers are never hit.
  // `near`, when given, keeps the triangles of the meshes near the ray for the next such cast.
  bool RaycastUnsynced(const Vector3& from, const Vector3& to, LayerMask mask, const void* ignore, RaycastHit* hit,
                       RayNeighbourhood* near = nullptr);
  // The collider a cast or contact reported for a collision object (and child shape index).
  Collider* ColliderOf(const void* collisionObject, int childIndex) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
