#pragma once
// The inside of PhysicsWorld: the simulation and its set-up (SimulationSetup.cpp), the scene's
// colliders and bodies brought into it and back (SceneSync.cpp), and the contact phase
// (ContactDelivery.cpp); the riding triggers' pass is RidingTriggerPlanner's, the casts are in
// PhysicsCasts.cpp.
#include "engine/physics/internal/InternalOnly.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/CollisionFilter.h"
#include "engine/physics/internal/ContactTracker.h"
#include "engine/physics/internal/PhysicsInternals.h"
#include "engine/physics/internal/RidingTriggerPlanner.h"
#include "engine/physics/internal/StaticBatches.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct PhysicsWorld::Impl {
  // Decides every pair, in the broadphase and again before each narrowphase pass, from the current
  // layers (so a layer change takes effect at once for pairs already found).
  struct Dispatcher : btCollisionDispatcher {
    Impl* impl;
    Dispatcher(btCollisionConfiguration* config, Impl* owner) : btCollisionDispatcher(config), impl(owner) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
  };
  struct PairFilter : btOverlapFilterCallback {
    Impl* impl;
    explicit PairFilter(Impl* owner) : impl(owner) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  };

  Impl();

  // ---- the simulation (SimulationSetup.cpp) ----
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config, this};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter pairFilter{this};
  CollisionFilter layers;
  long steps = 0;

  bool Interacts(const btCollisionObject* a, const btCollisionObject* b) const { return layers.Interacts(a, b); }

  // ---- the scene in the simulation (SceneSync.cpp) ----
  std::vector<std::unique_ptr<ColliderProxy>> colliders;  // registration order
  std::vector<Rigidbody*> bodies;                         // registration order
  StaticBatches batches;
  bool attachmentsDirty = false;
  RidingTriggerPlanner riding;
  // Static colliders (most of a track) are looked at when they arrive and again only after one of
  // the transforms they hang on changed (Transform::WatchedChanges) or the layers did, not every step;
  // colliders that move with a body are, in registration order. Which body a collider belongs to is
  // worked out again for the colliders marked (attachmentPending), or for all after a parent changed.
  std::vector<ColliderProxy*> followingBodies;
  bool wholeSceneDirty = true;
  std::uint64_t watchedChangesSeen = 0;
  std::uint64_t parentChangesSeen = 0;

  ColliderProxy* Find(const Collider* collider) const;
  void AddOwnObject(ColliderProxy* proxy);
  void RemoveOwnObject(ColliderProxy* proxy);
  void Detach(ColliderProxy* proxy);
  void Attach(ColliderProxy* proxy);
  void ResolveAttachments(bool all);
  // The colliders at or below `top` may belong to another body now.
  void MarkAttachmentsPending(Transform* top);
  void RebuildCompound(BodyState& state);
  void AddBodyToWorld(BodyState& state);
  // `boundsNow`: the body's bounds in the broadphase follow a move at once (for casts); a step's own
  // sync leaves them to the step, which works out every awake body's bounds first.
  void SyncBody(BodyState& state, bool boundsNow);
  void SyncCollider(ColliderProxy* proxy, bool refreshAll);
  void FollowTransform(ColliderProxy* proxy);
  void WriteBack(BodyState& state);
  void Sync(bool forStep = false);
  void Step(float dt);

  // ---- the contact phase (ContactDelivery.cpp) ----
  ContactTracker contacts;
  // Trigger pairs found touching in this step's collision pass (the poses the step started from).
  TriggerTouches triggerTouches;

  bool SensedWithoutContacts(const btCollisionObject* a, const btCollisionObject* b) const;
  void FindTriggerTouches(const btCollisionObject* a, const btCollisionObject* b);
  // A collider leaves the simulation: this step's touches of it are void.
  void DropTriggerTouches(const Collider* collider);
  bool PairAllowed(const Collider* a, const Collider* b) const;
  void GatherContacts();
};

}  // namespace engine
