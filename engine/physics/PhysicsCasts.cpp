// Ray and sphere casts against the colliders of the masked layers, riding triggers included when
// triggers are asked for.
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/MeshPatches.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"

#include <algorithm>

namespace engine {
namespace {

// Casts with no length limit still need an end point.
constexpr float kLongestCast = 100000.0f;

// Filters a cast by layer mask and trigger flag, per collider (a body's children may sit on different
// layers), and reports which collider it met.
template <typename Base>
struct FilteredCast : Base {
  LayerMask mask;
  bool hitTriggers;
  Collider* hitCollider = nullptr;
  const void* ignore = nullptr;

  template <typename... Args>
  FilteredCast(LayerMask m, bool triggers, Args&&... args)
      : Base(std::forward<Args>(args)...), mask(m), hitTriggers(triggers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* sim = static_cast<const SimObject*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
    if (proxy->m_clientObject == ignore) return false;
    if (!sim) return Base::needsCollision(proxy);
    if (!(sim->layerBits & mask.value)) return false;
    if (sim->trigger && !hitTriggers) return false;
    return true;
  }

  bool Accept(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info) {
    Collider* collider = ColliderAt(Sim(object), info ? info->m_triangleIndex : -1);
    if (!collider) return false;
    if (!mask.Contains(LayerOf(collider))) return false;
    if (collider->isTrigger() && !hitTriggers) return false;
    hitCollider = collider;
    return true;
  }
};

struct RayCast : FilteredCast<btCollisionWorld::ClosestRayResultCallback> {
  using FilteredCast::FilteredCast;
  RayNeighbourhood* near = nullptr;

  // The broadphase asks this of each object right before it would test the ray against it: a mesh the
  // neighbourhood stands for is tested here instead, at the same point, so that ties between objects
  // still go to the one met first.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!FilteredCast::needsCollision(proxy)) return false;
    if (!near) return true;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // The result is this cast's own; only the ray test's interface calls it const.
    auto& self = const_cast<RayCast&>(*this);
    return !near->patches().Cast(*object, m_rayFromWorld, m_rayToWorld, self);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    Collider* previous = hitCollider;
    if (!Accept(result.m_collisionObject, result.m_localShapeInfo)) {
      hitCollider = previous;
      return m_closestHitFraction;
    }
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }
};

struct SweepCast : FilteredCast<btCollisionWorld::ClosestConvexResultCallback> {
  using FilteredCast::FilteredCast;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    // A sphere that starts inside a collider does not hit it.
    if (result.m_hitFraction <= 0) return m_closestHitFraction;
    Collider* previous = hitCollider;
    if (!Accept(result.m_hitCollisionObject, result.m_localShapeInfo)) {
      hitCollider = previous;
      return m_closestHitFraction;
    }
    return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
  }
};

void FillHit(RaycastHit* hit, Collider* collider, const btVector3& point, const btVector3& normal, float distance) {
  if (!hit) return;
  hit->point = FromBullet(point);
  hit->normal = FromBullet(normal).normalized();
  hit->distance = distance;
  hit->collider = collider;
  hit->rigidbody = collider->attachedRigidbody();
  hit->transform = collider->transform();
}

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
                           bool hitTriggers, RaycastHit* hit) {
  const Vector3 dir = direction.normalized();
  if (dir == Vector3::zero || !(maxDistance > 0.0f)) return false;
  SyncTransforms();
  const float length = std::min(maxDistance, kLongestCast);
  const btVector3 from = ToBullet(origin);
  const btVector3 to = ToBullet(origin + dir * length);
  RayCast cast(mask, hitTriggers, from, to);
  impl_->world.rayTest(from, to, cast);
  if (hitTriggers) {
    const btTransform start(btQuaternion::getIdentity(), from), end(btQuaternion::getIdentity(), to);
    for (ColliderProxy* p : impl_->riding.triggers())
      if (p->sim.layerBits & mask.value)
        btCollisionWorld::rayTestSingle(start, end, p->object.get(), p->object->getCollisionShape(),
                                        p->object->getWorldTransform(), cast);
  }
  if (!cast.hasHit() || !cast.hitCollider) return false;
  FillHit(hit, cast.hitCollider, cast.m_hitPointWorld, cast.m_hitNormalWorld, cast.m_closestHitFraction * length);
  return true;
}

bool PhysicsWorld::RaycastUnsynced(const Vector3& from, const Vector3& to, LayerMask mask, const void* ignore,
                                   RaycastHit* hit, RayNeighbourhood* near) {
  const btVector3 a = ToBullet(from), b = ToBullet(to);
  RayCast cast(mask, false, a, b);
  cast.ignore = ignore;
  cast.near = near;
  impl_->world.rayTest(a, b, cast);
  if (!cast.hasHit() || !cast.hitCollider) return false;
  FillHit(hit, cast.hitCollider, cast.m_hitPointWorld, cast.m_hitNormalWorld,
          cast.m_closestHitFraction * static_cast<float>((b - a).length()));
  return true;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                              LayerMask mask, bool hitTriggers, RaycastHit* hit) {
  const Vector3 dir = direction.normalized();
  if (dir == Vector3::zero || !(maxDistance > 0.0f) || !(radius > 0.0f)) return false;
  SyncTransforms();
  const float length = std::min(maxDistance, kLongestCast);
  const btVector3 from = ToBullet(origin);
  const btVector3 to = ToBullet(origin + dir * length);
  btSphereShape sphere(radius);
  SweepCast cast(mask, hitTriggers, from, to);
  const btTransform start(btQuaternion::getIdentity(), from), end(btQuaternion::getIdentity(), to);
  impl_->world.convexSweepTest(&sphere, start, end, cast);
  if (hitTriggers) {
    for (ColliderProxy* p : impl_->riding.triggers())
      if (p->sim.layerBits & mask.value)
        btCollisionWorld::objectQuerySingle(&sphere, start, end, p->object.get(), p->object->getCollisionShape(),
                                            p->object->getWorldTransform(), cast, 0);
  }
  if (!cast.hasHit() || !cast.hitCollider) return false;
  FillHit(hit, cast.hitCollider, cast.m_hitPointWorld, cast.m_hitNormalWorld, cast.m_closestHitFraction * length);
  return true;
}

}  // namespace engine
