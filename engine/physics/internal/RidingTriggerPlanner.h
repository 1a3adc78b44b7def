#pragma once
// The box and sphere triggers that ride a body (the cars' perception volumes), kept out of the
// simulation's broadphase: a volume hundreds of metres wide would overlap nearly every proxy and every
// wheel ray's path, and re-inserting it each step as its car moves costs more than testing the few
// bodies it could meet directly. Each collision pass this finds their touches against every object in
// the simulation and each other, as the broadphase pass would decide them.
//
// What a pass tests is planned once and worked out again only when something it rests on changes (an
// object joins or leaves the simulation, a body's parts, a layer, the collision matrix): for each
// riding trigger the objects its layer senses that are not its own body, in the simulation's order,
// and the other riding triggers after it that it senses, with the shapes' bounding radii. Working this
// out every pass cost more than the few overlap tests it leads to.
#include "engine/physics/internal/InternalOnly.h"

#include "engine/physics/internal/CollisionFilter.h"
#include "engine/physics/internal/PhysicsInternals.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

// Trigger pairs found touching, each as (collider of the pair's first object, collider of its second).
using TriggerTouches = std::vector<std::pair<Collider*, Collider*>>;

class RidingTriggerPlanner {
 public:
  // Riding triggers in registration order.
  void Add(ColliderProxy* proxy);
  void Remove(ColliderProxy* proxy);
  const std::vector<ColliderProxy*>& triggers() const { return ridingTriggers_; }

  // Something the plan rests on changed: plan again before the next pass.
  void MarkDirty() { dirty_ = true; }

  // One collision pass: appends the riding triggers' touches, with the objects in the poses they have.
  void FindTouches(btCollisionWorld& world, const CollisionFilter& filter, TriggerTouches& touches);

 private:
  struct PlannedPart {
    const btCollisionShape* shape;
    btScalar radius;     // of a sphere round it
    int index;           // child index in a body's compound, -1 for an object of one shape
    Collider* collider;  // the collider it stands for, nullptr when none
    bool straight;       // a body's part with no turn in the body
  };
  struct PlannedObject {
    btCollisionObject* object;
    bool simple;  // answered by the exact test, part by part
    std::uint32_t firstPart, partCount;
    long placedPass;  // the pass its parts' frames were placed for
  };
  struct PlannedTrigger {
    btCollisionObject* object;
    std::uint32_t firstTarget, targetCount;  // into targets_: objects in the simulation
    std::uint32_t firstRider, riderCount;    // into riders_: later riding triggers
  };

  void Plan(btCollisionWorld& world, const CollisionFilter& filter);
  void PlaceParts(PlannedObject& planned);
  static void TouchPart(const PlannedPart& trigger, const btTransform& frame, const PlannedPart& other,
                        const btTransform& otherFrame, TriggerTouches& touches);
  static PlannedPart PartOf(const SimObject* sim, const btCollisionShape& shape, int index, const btTransform& inBody);

  std::vector<ColliderProxy*> ridingTriggers_;
  bool dirty_ = true;
  int plannedObjectCount_ = 0;  // the simulation's objects the plan was made from
  long pass_ = 0;
  std::vector<PlannedObject> objects_;
  std::vector<PlannedPart> parts_;     // the objects' parts, then one per riding trigger
  std::vector<btTransform> partFrames_;  // scratch: the objects' parts placed for this pass
  std::vector<PlannedTrigger> plannedTriggers_;
  std::vector<std::uint32_t> targets_, riders_;
  std::uint32_t firstRidingPart_ = 0;  // riding trigger i's own part is parts_[firstRidingPart_ + i]
};

}  // namespace engine
