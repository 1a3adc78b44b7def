// The contact phase: touches of trigger volumes (exact overlap tests, and the riding triggers' pass)
// and the solid contacts of the step's manifolds, handed to the contact tracker, which delivers enter,
// stay and exit to the components.
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"
#include "engine/physics/internal/TriggerOverlap.h"

namespace engine {
namespace {

// Contacts count as touching from this separation down (a resting contact sits a hair apart); a pair
// already touching keeps touching up to the release distance, so a scraping contact does not flicker.
constexpr btScalar kSolidTouchDistance = 0.01f;
constexpr btScalar kSolidReleaseDistance = 0.02f;
constexpr btScalar kTriggerTouchDistance = 0.0f;

btVector3 PointVelocityBeforeStep(const SimObject* sim, const btVector3& point) {
  if (!sim || !sim->body) return btVector3(0, 0, 0);
  const BodyState& state = *sim->body;
  return state.stepLinearVelocity + state.stepAngularVelocity.cross(point - state.body->getCenterOfMassPosition());
}

}  // namespace

bool PhysicsWorld::Impl::SensedWithoutContacts(const btCollisionObject* a, const btCollisionObject* b) const {
  const SimObject* sa = Sim(a);
  const SimObject* sb = Sim(b);
  if (!sa || !sb || !(sa->trigger || sb->trigger)) return false;
  return SimpleObject(a) && SimpleObject(b);
}

void PhysicsWorld::Impl::FindTriggerTouches(const btCollisionObject* a, const btCollisionObject* b) {
  const SimObject* sa = Sim(a);
  const SimObject* sb = Sim(b);
  ForEachPart(a, [&](const btCollisionShape& shapeA, const btTransform& frameA, int indexA) {
    Collider* colliderA = ColliderAt(sa, indexA);
    if (!colliderA) return;
    const btScalar radiusA = BoundingRadius(shapeA);
    ForEachPart(b, [&](const btCollisionShape& shapeB, const btTransform& frameB, int indexB) {
      if (!PartsTouch(shapeA, frameA, radiusA, shapeB, frameB, BoundingRadius(shapeB))) return;
      if (Collider* colliderB = ColliderAt(sb, indexB)) triggerTouches.emplace_back(colliderA, colliderB);
    });
  });
}

void PhysicsWorld::Impl::DropTriggerTouches(const Collider* collider) {
  std::erase_if(triggerTouches, [&](const auto& t) { return t.first == collider || t.second == collider; });
}

bool PhysicsWorld::Impl::PairAllowed(const Collider* a, const Collider* b) const {
  const Rigidbody* ra = a->attachedRigidbody();
  const Rigidbody* rb = b->attachedRigidbody();
  if (!ra && !rb) return false;
  if (ra && ra == rb) return false;
  if (layers.Ignored(LayerOf(a), LayerOf(b))) return false;
  if (a->isTrigger() || b->isTrigger()) return true;
  // A collision needs a body that the simulation moves.
  return (ra && !ra->isKinematic()) || (rb && !rb->isKinematic());
}

void PhysicsWorld::Impl::GatherContacts() {
  contacts.BeginStep();
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const int points = manifold->getNumContacts();
    if (points == 0) continue;
    const SimObject* simA = Sim(manifold->getBody0());
    const SimObject* simB = Sim(manifold->getBody1());
    if (!simA || !simB) continue;
    if (!Interacts(manifold->getBody0(), manifold->getBody1())) continue;
    for (int i = 0; i < points; ++i) {
      const btManifoldPoint& pt = manifold->getContactPoint(i);
      Collider* a = ColliderAt(simA, pt.m_index0);
      Collider* b = ColliderAt(simB, pt.m_index1);
      if (!a || !b || !PairAllowed(a, b)) continue;
      const bool trigger = a->isTrigger() || b->isTrigger();
      const btScalar reach = trigger ? kTriggerTouchDistance
                                     : (contacts.WereTouching(a, b) ? kSolidReleaseDistance : kSolidTouchDistance);
      if (pt.getDistance() > reach) continue;
      ContactTracker::Touch& touch = contacts.Report(a, b, trigger);
      if (trigger) continue;
      // Seen from whichever collider the tracker keeps as `a`.
      const bool flipped = touch.a != a;
      const btVector3 point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
      btVector3 normal = pt.m_normalWorldOnB;  // from B towards A
      if (flipped) normal = -normal;
      if (touch.contactsSeenFromA.empty()) {
        const btVector3 va = PointVelocityBeforeStep(flipped ? simB : simA, point);
        const btVector3 vb = PointVelocityBeforeStep(flipped ? simA : simB, point);
        touch.relativeVelocityOfBSeenFromA = FromBullet(vb - va);
      }
      touch.contactsSeenFromA.push_back(
          {FromBullet(point), FromBullet(normal), touch.a, touch.b, static_cast<float>(pt.getDistance())});
    }
  }
  for (auto [a, b] : triggerTouches)
    if (PairAllowed(a, b)) contacts.Report(a, b, true);
}

}  // namespace engine
