// The scene in the simulation: each collider as a solid child of the body above it or as an object of
// its own, the bodies' compounds and masses, the poses game code set taken in before a step and the
// simulated poses written back after it.
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"
#include "engine/physics/internal/ShapeBuilding.h"
#include "engine/physics/internal/TriggerOverlap.h"

#include <algorithm>

namespace engine {
namespace {

// The nearest body at or above the collider's object that is in the simulation.
BodyState* BodyAbove(const Collider* collider) {
  for (const Transform* t = collider->transform(); t; t = t->parent()) {
    Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>();
    // A body that is not in the simulation is passed over and the walk goes on upwards, so a
    // collider below it can still belong to a body further up. With none found the collider is
    // static.
    if (rb && rb->state().inWorld) return &rb->state();
  }
  return nullptr;
}

// Triggers and triangle meshes get an object of their own even under a body; the other kinds
// become child shapes of its compound. The answer rests on proxy->body, so that has to be set
// before Attach asks.
bool RidesAsChild(const ColliderProxy* proxy) {
  return proxy->body && !proxy->collider->isTrigger() && proxy->collider->kind() != ColliderKind::Mesh;
}

// Takes the inertia from the compound as it stands, so it has to run again after children are
// added, removed or moved. A kinematic body gets mass 0, which Bullet treats as immovable by
// forces.
void ApplyMass(BodyState& state) {
  Rigidbody* rb = state.owner;
  btRigidBody* body = state.body.get();
  if (rb->isKinematic()) {
    body->setMassProps(0, btVector3(0, 0, 0));
  } else {
    btVector3 inertia(0, 0, 0);
    if (!state.children.empty()) {
      state.compound.calculateLocalInertia(rb->mass(), inertia);
    } else {
      // With no colliders there is no shape to take an inertia from, and a zero one would leave
      // the body unable to turn. A mass of 10 gives 0.4 * 10 * 0.25 = 1 about each axis.
      const btScalar i = 0.4f * rb->mass() * 0.25f;  // a solid ball of half a metre
      inertia.setValue(i, i, i);
    }
    body->setMassProps(rb->mass(), inertia);
  }
  // setMassProps changes the inertia in the body's own axes; the world-space tensor the solver
  // reads has to be worked out from it again.
  body->updateInertiaTensor();
}

}  // namespace

ColliderProxy* PhysicsWorld::Impl::Find(const Collider* collider) const {
  for (const auto& p : colliders)
    if (p->collider == collider) return p.get();
  return nullptr;
}

// ---- own simulation objects (static colliders, triggers, meshes) ----

void PhysicsWorld::Impl::AddOwnObject(ColliderProxy* proxy) {
  // Without a shape the proxy stays out and inWorld stays false, so ResolveAttachments will not
  // skip it as settled when it next considers it.
  if (!proxy->shape) return;
  if (StaticBatches::Batchable(*proxy)) {
    batches.Add(*proxy, world);
    riding.MarkDirty();
    proxy->inWorld = true;
    return;
  }
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(proxy->shape.get());
  object->setFriction(proxy->collider->friction());
  object->setWorldTransform(OwnObjectFrame(proxy->collider));
  object->setInterpolationWorldTransform(object->getWorldTransform());
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  // Kinematic replaces static here instead of joining it: an own object under a body is moved
  // along with that body, and it is kept from falling asleep below.
  if (proxy->body) flags = btCollisionObject::CF_KINEMATIC_OBJECT;
  if (proxy->collider->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object->setCollisionFlags(flags);
  if (proxy->body) object->setActivationState(DISABLE_DEACTIVATION);
  proxy->sim = SimObject{};
  proxy->sim.collider = proxy;
  proxy->sim.body = proxy->body;
  proxy->sim.layerBits = 1u << LayerOf(proxy->collider);
  proxy->sim.trigger = proxy->collider->isTrigger();
  object->setUserPointer(&proxy->sim);
  // RemoveOwnObject reads this flag to know whether the planner or the world holds the object, so
  // it must keep its value for as long as the object exists.
  proxy->outsideBroadphase = proxy->body && proxy->sim.trigger && IsSimpleShape(proxy->shape.get());
  proxy->object = std::move(object);
  if (proxy->outsideBroadphase) riding.Add(proxy);
  else world.addCollisionObject(proxy->object.get());
  riding.MarkDirty();
  proxy->inWorld = true;
}

// The world and the planner hold plain pointers, so the object is taken out of them before it is
// destroyed. A proxy with neither a batch nor an object, such as a body's child, is left alone.
void PhysicsWorld::Impl::RemoveOwnObject(ColliderProxy* proxy) {
  if (proxy->batch) {
    batches.Remove(*proxy, world);
    riding.MarkDirty();
    return;
  }
  if (!proxy->object) return;
  if (proxy->outsideBroadphase) riding.Remove(proxy);
  else world.removeCollisionObject(proxy->object.get());
  riding.MarkDirty();
  proxy->outsideBroadphase = false;
  proxy->object.reset();
}

// Takes a proxy out of wherever it is in the simulation.
void PhysicsWorld::Impl::Detach(ColliderProxy* proxy) {
  riding.MarkDirty();
  DropTriggerTouches(proxy->collider);
  RemoveOwnObject(proxy);
  // proxy->body itself is kept, so SyncCollider can detach and attach again to the same body. The
  // compound is not touched here; childrenDirty has SyncBody rebuild it.
  if (proxy->body) {
    auto& children = proxy->body->children;
    const auto end = std::remove(children.begin(), children.end(), proxy);
    if (end != children.end()) {
      children.erase(end, children.end());
      proxy->body->childrenDirty = true;
    }
  }
  proxy->childIndex = -1;
  proxy->inWorld = false;
  proxy->staticSeen = false;
}

// The shape is built first because AddOwnObject gives up without one. A child is only listed here;
// its place in the compound, and with it childIndex, comes from RebuildCompound.
void PhysicsWorld::Impl::Attach(ColliderProxy* proxy) {
  if (proxy->shapeDirty) BuildShape(*proxy);
  if (RidesAsChild(proxy)) {
    proxy->body->children.push_back(proxy);
    proxy->body->childrenDirty = true;
    proxy->inWorld = true;
  } else {
    if (proxy->body && proxy->collider->kind() == ColliderKind::Mesh && !proxy->body->owner->isKinematic() &&
        !proxy->warnedDynamicMesh) {
      Log::Warning("MeshCollider on \"{}\" stays static: triangle meshes do not move with dynamic bodies",
                   proxy->collider->gameObject()->name());
      proxy->warnedDynamicMesh = true;
    }
    AddOwnObject(proxy);
  }
}

// Detach must still see the old body to leave its child list, and Attach the new one, so
// proxy->body changes between the two. A proxy with the same body is left alone only if it is
// already in the simulation.
void PhysicsWorld::Impl::ResolveAttachments(bool all) {
  attachmentsDirty = false;
  for (auto& p : colliders) {
    if (!all && !p->attachmentPending) continue;
    p->attachmentPending = false;
    BodyState* body = BodyAbove(p->collider);
    if (body == p->body && p->inWorld) continue;
    Detach(p.get());
    p->body = body;
    Attach(p.get());
  }
}

// Marks the colliders of this object and, by recursion, of its whole subtree. Nothing moves until
// the next Sync resolves the marks.
void PhysicsWorld::Impl::MarkAttachmentsPending(Transform* top) {
  for (Collider* collider : top->gameObject()->GetComponents<Collider>())
    if (ColliderProxy* proxy = collider->proxy()) proxy->attachmentPending = true;
  for (int i = 0; i < top->childCount(); ++i) MarkAttachmentsPending(top->GetChild(i));
  attachmentsDirty = true;
}

// ---- bodies ----

void PhysicsWorld::Impl::RebuildCompound(BodyState& state) {
  state.childrenDirty = false;
  riding.MarkDirty();
  btCompoundShape& compound = state.compound;
  while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
  Rigidbody* rb = state.owner;
  state.sim.layerBits = 0;
  // Shapes are added in the order of state.children, so child shape i is children[i], which
  // ColliderAt relies on. The layer bits are gathered on the way: children on layers 0 and 3 give
  // 1 | 8 = 9.
  for (std::size_t i = 0; i < state.children.size(); ++i) {
    ColliderProxy* child = state.children[i];
    if (child->shapeDirty) BuildShape(*child);
    compound.addChildShape(ChildFrameInBody(child->collider, rb), child->shape.get());
    child->childIndex = static_cast<int>(i);
    state.sim.layerBits |= 1u << LayerOf(child->collider);
  }
  // Removing child shapes does not shrink a compound's bounds, so they are worked out afresh from
  // the children it has now.
  compound.recalculateLocalAabb();
  btRigidBody* body = state.body.get();
  body->setCollisionShape(state.children.empty() ? static_cast<btCollisionShape*>(&state.empty)
                                                 : static_cast<btCollisionShape*>(&compound));
  ApplyMass(state);
  // Existing pairs may hold collision algorithms made for the old children. Cleaning them makes
  // Bullet create new ones, and the bounds in the broadphase are brought up to the new shape.
  if (state.inWorld && body->getBroadphaseHandle()) {
    world.getPairCache()->cleanProxyFromPairs(body->getBroadphaseHandle(), &dispatcher);
    world.updateSingleAabb(body);
  }
}

// Flags and mass are set before addRigidBody, which reads them to choose the default filter group
// and to work out the force of gravity. The body must not be in the world yet; SyncBody removes it
// first.
void PhysicsWorld::Impl::AddBodyToWorld(BodyState& state) {
  Rigidbody* rb = state.owner;
  btRigidBody* body = state.body.get();
  int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (rb->isKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body->setCollisionFlags(flags);
  body->setFlags(rb->useGravity() ? 0 : BT_DISABLE_WORLD_GRAVITY);
  ApplyMass(state);
  state.kinematic = rb->isKinematic();
  const Transform* t = rb->transform();
  body->setWorldTransform(BodyFrame(rb, t->position(), t->rotation()));
  body->setInterpolationWorldTransform(body->getWorldTransform());
  world.addRigidBody(body);
  riding.MarkDirty();
  // The flag above only stops the world from setting gravity; a value left from an earlier time in
  // the world has to be cleared by hand.
  if (!rb->useGravity()) body->setGravity(btVector3(0, 0, 0));
  // Bullet's setActivationState does not leave DISABLE_DEACTIVATION, so a body that was kinematic
  // has to be forced back to active before it can sleep again.
  if (rb->isKinematic()) body->setActivationState(DISABLE_DEACTIVATION);
  else if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
  state.flagsDirty = false;
  // Makes SyncBody count the pose as moved and place the body from its transform.
  state.written = false;
}

// Re-adding comes first, then the compound, then the pose, and last the children's frames, which
// need the child indices the rebuild has given out.
void PhysicsWorld::Impl::SyncBody(BodyState& state, bool boundsNow) {
  Rigidbody* rb = state.owner;
  btRigidBody* body = state.body.get();
  if (state.flagsDirty) {
    world.removeRigidBody(body);
    AddBodyToWorld(state);
  }
  if (state.childrenDirty) RebuildCompound(state);

  Transform* t = rb->transform();
  Vector3 position = t->position();
  Quaternion rotation = t->rotation();
  // If the last write left x at 5 and it is still 5, the simulated pose stands; if game code has
  // set 7, the body is placed there.
  const bool moved = !state.written || !SamePose(position, rotation, state.writtenPosition, state.writtenRotation);
  const bool hasMove = state.hasMovePosition || state.hasMoveRotation;
  // A move of one part only keeps the transform's own value for the other.
  if (hasMove) {
    if (state.hasMovePosition) position = state.movePosition;
    if (state.hasMoveRotation) rotation = state.moveRotation;
  }
  if (moved || hasMove) {
    const btTransform frame = BodyFrame(rb, position, rotation);
    body->setWorldTransform(frame);
    // A kinematic move sweeps (the simulation derives its velocity from the last pose); anything
    // else is a placement.
    if (!(rb->isKinematic() && hasMove)) body->setInterpolationWorldTransform(frame);
    body->activate(true);
    if (boundsNow) world.updateSingleAabb(body);
    // A pending move is not noted as written: the transform does not have that pose yet. The
    // request stays set until WriteBack, so another Sync before the step applies it again.
    if (moved && !hasMove) {
      state.written = true;
      state.writtenPosition = position;
      state.writtenRotation = rotation;
    }
  }

  // Child colliders that game code moved relative to the body.
  if (!state.children.empty()) {
    bool changed = false;
    for (ColliderProxy* child : state.children) {
      if (child->childIndex < 0) continue;
      const btTransform local = ChildFrameInBody(child->collider, rb);
      if (!SameTransform(local, state.compound.getChildTransform(child->childIndex))) {
        // The false puts off the compound's bounds, which are worked out once after the loop.
        // Inertia depends on where the children sit, so the mass is applied again too.
        state.compound.updateChildTransform(child->childIndex, local, false);
        riding.MarkDirty();  // whether the part is set straight
        changed = true;
      }
    }
    if (changed) {
      state.compound.recalculateLocalAabb();
      ApplyMass(state);
    }
  }
}

void PhysicsWorld::Impl::WriteBack(BodyState& state) {
  Rigidbody* rb = state.owner;
  btRigidBody* body = state.body.get();
  // Read before the requests are cleared on the next line, since a kinematic body is written back
  // only when a move was asked for; otherwise its transform leads.
  const bool moveDone = state.hasMovePosition || state.hasMoveRotation;
  state.hasMovePosition = state.hasMoveRotation = false;
  if (rb->isKinematic() && !moveDone) return;
  // A sleeping body has not moved since its pose was last written.
  if (!rb->isKinematic() && !body->isActive() && state.written) return;
  const btTransform& frame = body->getWorldTransform();
  const Quaternion rotation = FromBullet(frame.getRotation()).normalized();
  // The simulated frame sits at the centre of mass, so the turned offset is taken off. With an
  // offset of (0, 1, 0), no rotation and a frame at (0, 5, 0), the object goes to (0, 4, 0).
  const Vector3 position = FromBullet(frame.getOrigin()) - rotation * rb->centerOfMass();
  Transform* t = rb->transform();
  t->SetPositionAndRotation(position, rotation);
  state.written = true;
  // Reads the pose back from the transform, so a rounding difference on the way through it is not
  // taken for a move by game code.
  state.writtenPosition = t->position();
  state.writtenRotation = t->rotation();
}

// ---- the whole scene ----

void PhysicsWorld::Impl::SyncCollider(ColliderProxy* proxy, bool refreshAll) {
  const Vector3 scale = ShapeScale(proxy->collider->transform());
  // The exact comparison first: nearly every scale is the one the shape was built at.
  if (!proxy->shapeDirty && scale != proxy->builtScale && !Vector3::ApproxEqual(scale, proxy->builtScale, 1e-6f))
    proxy->shapeDirty = true;
  if (proxy->shapeDirty) {
    Detach(proxy);
    Attach(proxy);
  }
  const std::uint32_t bits = 1u << LayerOf(proxy->collider);
  if (proxy->batch) {
    // Another layer is another batch's (a new collision matrix refreshes the batches themselves).
    if (proxy->batch->sim.layerBits != bits) {
      Detach(proxy);
      Attach(proxy);
    }
  } else if (proxy->object) {
    // Refreshing the proxy has the broadphase find its pairs anew; pairs the filter turned down
    // under the old layers would otherwise not be offered again while the two stay overlapping.
    if (proxy->sim.layerBits != bits || refreshAll) {
      proxy->sim.layerBits = bits;
      riding.MarkDirty();
      if (!proxy->outsideBroadphase) world.refreshBroadphaseProxy(proxy->object.get());
    }
  } else if (proxy->body && proxy->childIndex >= 0 && !((proxy->body->sim.layerBits >> LayerOf(proxy->collider)) & 1u)) {
    // The body's bits lack the child's layer: with bits 1 and a child now on layer 3, (1 >> 3) & 1
    // is 0. The rebuild in SyncBody, later in the same Sync, gathers them again.
    proxy->body->childrenDirty = true;
  }
}

// An own object follows its transform (a trigger riding a body follows it through the transform).
void PhysicsWorld::Impl::FollowTransform(ColliderProxy* proxy) {
  if (proxy->batch) {
    const btTransform frame = OwnObjectFrame(proxy->collider);
    if (!SameTransform(frame, batches.FrameOf(*proxy))) batches.Move(*proxy, frame);
    return;
  }
  btCollisionObject* object = proxy->object.get();
  if (!object) return;
  const btTransform frame = OwnObjectFrame(proxy->collider);
  if (proxy->outsideBroadphase) {
    object->setWorldTransform(frame);  // only the trigger pass reads it; it rides a moving body anyway
    return;
  }
  if (!SameTransform(frame, object->getWorldTransform())) {
    // An object on a body keeps its previous pose as the interpolation pose, so the move shows
    // between the two; a static one gets the same pose in both and is simply placed.
    if (proxy->body) object->setInterpolationWorldTransform(object->getWorldTransform());
    else object->setInterpolationWorldTransform(frame);
    object->setWorldTransform(frame);
    world.updateSingleAabb(object);
  }
}

// Order matters: attachments settle which body each collider has, SyncCollider may mark compounds
// dirty, SyncBody then rebuilds them, own objects follow, and the batches settle last, after the
// changes made to their parts.
void PhysicsWorld::Impl::Sync(bool forStep) {
  const std::uint64_t parentChanges = Transform::ParentChanges();
  if (attachmentsDirty || parentChanges != parentChangesSeen) {
    // A changed parent can affect any collider, so all are resolved; otherwise only the marked
    // ones are.
    ResolveAttachments(parentChanges != parentChangesSeen);
    parentChangesSeen = parentChanges;
    wholeSceneDirty = true;
  }
  const bool refreshAll = layers.TakeChanged();
  const std::uint64_t watchedChanges = Transform::WatchedChanges();
  const bool staticsMoved = refreshAll || watchedChanges != watchedChangesSeen;
  const bool wholeScene = wholeSceneDirty || staticsMoved;
  if (wholeScene) {
    wholeSceneDirty = false;
    watchedChangesSeen = watchedChanges;
    followingBodies.clear();
    for (auto& p : colliders) {
      ColliderProxy* proxy = p.get();
      // Kept for the second pass below, because staticSeen is set in this one and could no longer
      // tell which statics were due.
      proxy->lookingNow = proxy->body || staticsMoved || !proxy->staticSeen;
      if (!proxy->lookingNow) continue;
      SyncCollider(proxy, refreshAll);
      if (proxy->body) {
        followingBodies.push_back(proxy);
      } else {
        // Every transform its pose hangs on, so that moving any of them is seen.
        for (Transform* t = proxy->collider->transform(); t; t = t->parent()) t->Watch();
        proxy->staticSeen = true;
      }
    }
  } else {
    // No refresh is needed here: a layer change would have made this a whole-scene pass.
    for (ColliderProxy* p : followingBodies) SyncCollider(p, false);
  }
  for (Rigidbody* rb : bodies) {
    BodyState& state = rb->state();
    SyncBody(state, !forStep);
    if (refreshAll && state.body->getBroadphaseHandle()) world.refreshBroadphaseProxy(state.body.get());
  }
  if (wholeScene) {
    for (auto& p : colliders) {
      if (!p->lookingNow) continue;
      p->lookingNow = false;
      FollowTransform(p.get());
    }
  } else {
    for (ColliderProxy* p : followingBodies) FollowTransform(p);
  }
  batches.Settle(world, refreshAll);
}

void PhysicsWorld::Impl::Step(float dt) {
  Sync(true);
  for (Rigidbody* rb : bodies) {
    BodyState& state = rb->state();
    // Taken after Sync and before the step, since solving contacts changes the velocities.
    state.stepLinearVelocity = state.body->getLinearVelocity();
    state.stepAngularVelocity = state.body->getAngularVelocity();
  }
  // With 0 substeps Bullet takes a single step of exactly dt instead of cutting time into fixed
  // steps: a dt of 0.02 is one step of 0.02.
  world.stepSimulation(dt, 0);
  ++steps;
  for (Rigidbody* rb : bodies) WriteBack(rb->state());
}

}  // namespace engine
