/*
 * Forwards static calls to the current PhysicsWorld, which is looked up again on each call, so no
 * pointer here can outlive its world. Without a world, queries return false or a default and the
 * other calls do nothing.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                      bool hitTriggers) {
  PhysicsWorld* world = PhysicsWorld::Current();
  // The null hit makes the world report only whether something was met.
  return world && world->Raycast(origin, direction, maxDistance, layerMask, hitTriggers, nullptr);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask layerMask, bool hitTriggers) {
  PhysicsWorld* world = PhysicsWorld::Current();
  // Without a world, hit keeps its old contents, so read it only after a true result.
  return world && world->Raycast(origin, direction, maxDistance, layerMask, hitTriggers, &hit);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, LayerMask layerMask, bool hitTriggers) {
  PhysicsWorld* world = PhysicsWorld::Current();
  return world && world->SphereCast(origin, radius, direction, maxDistance, layerMask, hitTriggers, &hit);
}

Vector3 Physics::gravity() {
  PhysicsWorld* world = PhysicsWorld::Current();
  return world ? world->gravity() : Vector3(0.0f, -9.81f, 0.0f);
}

void Physics::SetGravity(const Vector3& gravity) {
  // A value set while there is no world is dropped, and gravity() goes on returning its default of
  // 9.81 downwards.
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->SetGravity(gravity);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  PhysicsWorld* world = PhysicsWorld::Current();
  // Without a world, no pair of layers counts as ignored.
  return world && world->GetIgnoreLayerCollision(layerA, layerB);
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->SyncTransforms();
}

}  // namespace engine
