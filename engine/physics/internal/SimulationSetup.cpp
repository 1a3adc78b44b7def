// The simulation and its pair filtering: the collision matrix decides in the broadphase and again
// before each narrowphase pass, and pairs of a trigger and simple shapes skip contact generation.
#include "engine/physics/internal/PhysicsWorldImpl.h"

namespace engine {

PhysicsWorld::Impl::Impl() {
  world.setGravity(btVector3(0, -9.81f, 0));
  // A moving object's box in the broadphase reaches ahead of it by its own half size, so a car is
  // filed again every few steps, not every step (a traffic car moves farther in a step than the
  // broadphase's own margin).
  broadphase.setVelocityPrediction(1.0f);
  world.getPairCache()->setOverlapFilterCallback(&pairFilter);
  dispatcher.setNearCallback(&Dispatcher::NearCallback);
}

bool PhysicsWorld::Impl::Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  return btCollisionDispatcher::needsCollision(a, b) && impl->Interacts(a, b);
}

void PhysicsWorld::Impl::Dispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs,
                                                               const btDispatcherInfo& info, btDispatcher* dispatcher) {
  impl->triggerTouches.clear();
  impl->riding.FindTouches(impl->world, impl->layers, impl->triggerTouches);
  btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
}

// Pairs of a trigger volume and simple shapes are answered here with an exact overlap test (no contact
// points, no manifold); all others go through the simulation's contact generation.
void PhysicsWorld::Impl::Dispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                                  const btDispatcherInfo& info) {
  auto& self = static_cast<Dispatcher&>(dispatcher);
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!pair.m_algorithm && self.impl->SensedWithoutContacts(a, b)) {
    if (self.needsCollision(a, b)) self.impl->FindTriggerTouches(a, b);
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  return impl->Interacts(static_cast<const btCollisionObject*>(p0->m_clientObject),
                         static_cast<const btCollisionObject*>(p1->m_clientObject));
}

}  // namespace engine
