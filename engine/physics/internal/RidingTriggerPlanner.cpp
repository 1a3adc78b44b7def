#include "engine/physics/internal/RidingTriggerPlanner.h"

#include "engine/physics/internal/TriggerOverlap.h"

#include <algorithm>
#include <cassert>

namespace engine {
namespace {

// Contacts of a trigger count from no separation down.
constexpr btScalar kTriggerTouchDistance = 0.0f;

// A riding trigger against an object the exact test cannot answer (a triangle mesh): the simulation's
// own contact query.
void TouchThroughContactQuery(btCollisionWorld& world, btCollisionObject* trigger, btCollisionObject* other,
                              TriggerTouches& touches) {
  struct Touching : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      if (point.getDistance() <= kTriggerTouchDistance) touching = true;
      return 0;
    }
  } touching;
  world.contactPairTest(trigger, other, touching);
  if (!touching.touching) return;
  Collider* a = ColliderAt(Sim(trigger), -1);
  Collider* b = ColliderAt(Sim(other), -1);
  if (a && b) touches.emplace_back(a, b);
}

}  // namespace

void RidingTriggerPlanner::Add(ColliderProxy* proxy) {
  ridingTriggers_.push_back(proxy);
  dirty_ = true;
}

void RidingTriggerPlanner::Remove(ColliderProxy* proxy) {
  std::erase(ridingTriggers_, proxy);
  dirty_ = true;
}

RidingTriggerPlanner::PlannedPart RidingTriggerPlanner::PartOf(const SimObject* sim, const btCollisionShape& shape,
                                                               int index, const btTransform& inBody) {
  return {&shape, BoundingRadius(shape), index, ColliderAt(sim, index),
          index >= 0 && inBody.getBasis() == btMatrix3x3::getIdentity()};
}

void RidingTriggerPlanner::Plan(btCollisionWorld& world, const CollisionFilter& filter) {
  dirty_ = false;
  objects_.clear();
  parts_.clear();
  plannedTriggers_.clear();
  targets_.clear();
  riders_.clear();
  std::uint32_t sensed = 0;
  for (const ColliderProxy* proxy : ridingTriggers_) sensed |= filter.Senses(__builtin_ctz(proxy->sim.layerBits));
  const btCollisionObjectArray& objects = world.getCollisionObjectArray();
  plannedObjectCount_ = objects.size();
  for (int k = 0; k < objects.size(); ++k) {
    btCollisionObject* object = objects[k];
    const SimObject* sim = Sim(object);
    if (!object->getBroadphaseHandle() || (sim && !(sim->layerBits & sensed))) continue;
    PlannedObject planned{object, SimpleObject(object), static_cast<std::uint32_t>(parts_.size()), 0, -1};
    if (planned.simple) {
      const btCollisionShape* whole = object->getCollisionShape();
      ForEachPart(object, [&](const btCollisionShape& shape, const btTransform&, int index) {
        const btTransform& inBody = index >= 0 ? static_cast<const btCompoundShape*>(whole)->getChildTransform(index)
                                               : btTransform::getIdentity();
        parts_.push_back(PartOf(sim, shape, index, inBody));
      });
      planned.partCount = static_cast<std::uint32_t>(parts_.size()) - planned.firstPart;
    }
    objects_.push_back(planned);
  }
  firstRidingPart_ = static_cast<std::uint32_t>(parts_.size());
  for (ColliderProxy* proxy : ridingTriggers_)
    parts_.push_back(PartOf(&proxy->sim, *proxy->object->getCollisionShape(), -1, btTransform::getIdentity()));
  partFrames_.resize(firstRidingPart_);

  for (std::size_t i = 0; i < ridingTriggers_.size(); ++i) {
    btCollisionObject* trigger = ridingTriggers_[i]->object.get();
    const std::uint32_t senses = filter.Senses(__builtin_ctz(ridingTriggers_[i]->sim.layerBits));
    PlannedTrigger planned{trigger, static_cast<std::uint32_t>(targets_.size()), 0,
                           static_cast<std::uint32_t>(riders_.size()), 0};
    for (std::size_t k = 0; k < objects_.size(); ++k) {
      const SimObject* sim = Sim(objects_[k].object);
      if (sim && !(sim->layerBits & senses)) continue;
      if (filter.Interacts(trigger, objects_[k].object)) targets_.push_back(static_cast<std::uint32_t>(k));
    }
    planned.targetCount = static_cast<std::uint32_t>(targets_.size()) - planned.firstTarget;
    for (std::size_t j = i + 1; j < ridingTriggers_.size(); ++j)
      if ((ridingTriggers_[j]->sim.layerBits & senses) && filter.Interacts(trigger, ridingTriggers_[j]->object.get()))
        riders_.push_back(static_cast<std::uint32_t>(j));
    planned.riderCount = static_cast<std::uint32_t>(riders_.size()) - planned.firstRider;
    plannedTriggers_.push_back(planned);
  }
}

void RidingTriggerPlanner::TouchPart(const PlannedPart& trigger, const btTransform& frame, const PlannedPart& other,
                                     const btTransform& otherFrame, TriggerTouches& touches) {
  if (other.collider && PartsTouch(*trigger.shape, frame, trigger.radius, *other.shape, otherFrame, other.radius))
    touches.emplace_back(trigger.collider, other.collider);
}

// The parts of a planned object in this pass's frames, placed on first use. A part set straight in
// its body (no turn of its own, as a car's box) takes the body's axes as they are: the product with
// the identity differs from them at most in the sign of a zero, which no test tells apart.
void RidingTriggerPlanner::PlaceParts(PlannedObject& planned) {
  if (planned.placedPass == pass_) return;
  planned.placedPass = pass_;
  const btTransform& frame = planned.object->getWorldTransform();
  const btCollisionShape* shape = planned.object->getCollisionShape();
  if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) {
    if (planned.partCount) partFrames_[planned.firstPart] = frame;
    return;
  }
  const auto* compound = static_cast<const btCompoundShape*>(shape);
  for (std::uint32_t part = planned.firstPart; part < planned.firstPart + planned.partCount; ++part) {
    const btTransform& child = compound->getChildTransform(parts_[part].index);
    if (parts_[part].straight) partFrames_[part] = btTransform(frame.getBasis(), frame(child.getOrigin()));
    else partFrames_[part] = frame * child;
  }
}

// The plan has sorted out the collision matrix; simple shapes then go to the bounding spheres and the
// exact test. A bounding box test before those would only set aside pairs they set aside anyway (the
// boxes carry margins far wider than the tests' rounding) and cost as much. Meshes, whose contact query
// is dear, are met only where the trigger's bounding box meets the box the broadphase has just brought
// up to date for this pass.
void RidingTriggerPlanner::FindTouches(btCollisionWorld& world, const CollisionFilter& filter, TriggerTouches& touches) {
  if (ridingTriggers_.empty()) return;
  if (dirty_ || plannedObjectCount_ != world.getCollisionObjectArray().size()) Plan(world, filter);
  assert(plannedTriggers_.size() == ridingTriggers_.size() && "the plan is stale: a change did not mark it dirty");
  ++pass_;
  for (std::size_t i = 0; i < plannedTriggers_.size(); ++i) {
    const PlannedTrigger& planned = plannedTriggers_[i];
    btCollisionObject* trigger = planned.object;
    const PlannedPart& self = parts_[firstRidingPart_ + i];
    if (!self.collider) continue;
    const btTransform& frame = trigger->getWorldTransform();
    bool bounded = false;
    btVector3 low, high;
    for (std::uint32_t t = planned.firstTarget; t < planned.firstTarget + planned.targetCount; ++t) {
      PlannedObject& other = objects_[targets_[t]];
      if (!trigger->checkCollideWith(other.object) || !other.object->checkCollideWith(trigger)) continue;
      if (!other.simple) {
        if (!bounded) self.shape->getAabb(frame, low, high);
        bounded = true;
        const btBroadphaseProxy* handle = other.object->getBroadphaseHandle();
        if (TestAabbAgainstAabb2(low, high, handle->m_aabbMin, handle->m_aabbMax))
          TouchThroughContactQuery(world, trigger, other.object, touches);
        continue;
      }
      PlaceParts(other);
      for (std::uint32_t part = other.firstPart; part < other.firstPart + other.partCount; ++part)
        TouchPart(self, frame, parts_[part], partFrames_[part], touches);
    }
    for (std::uint32_t r = planned.firstRider; r < planned.firstRider + planned.riderCount; ++r) {
      const std::uint32_t j = riders_[r];
      btCollisionObject* other = ridingTriggers_[j]->object.get();
      if (trigger->checkCollideWith(other) && other->checkCollideWith(trigger))
        TouchPart(self, frame, parts_[firstRidingPart_ + j], other->getWorldTransform(), touches);
    }
  }
}

}  // namespace engine
