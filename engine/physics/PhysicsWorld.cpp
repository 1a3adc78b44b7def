#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TriggerOverlap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace engine {
namespace {

// Contacts count as touching from this separation down (a resting contact sits a hair apart); a pair
// already touching keeps touching up to the release distance, so a scraping contact does not flicker.
constexpr btScalar kSolidTouchDistance = 0.01f;
constexpr btScalar kSolidReleaseDistance = 0.02f;
constexpr btScalar kTriggerTouchDistance = 0.0f;
// Casts with no length limit still need an end point.
constexpr float kLongestCast = 100000.0f;

int LayerOf(const Collider* collider) {
  const int layer = collider->gameObject() ? collider->gameObject()->layer() : 0;
  return layer >= 0 && layer < Layers::Count ? layer : 0;
}

bool SamePose(const Vector3& p, const Quaternion& q, const Vector3& p2, const Quaternion& q2) {
  constexpr float eps = 1e-6f;
  return std::fabs(p.x - p2.x) <= eps && std::fabs(p.y - p2.y) <= eps && std::fabs(p.z - p2.z) <= eps &&
         std::fabs(q.x - q2.x) <= eps && std::fabs(q.y - q2.y) <= eps && std::fabs(q.z - q2.z) <= eps &&
         std::fabs(q.w - q2.w) <= eps;
}

bool SameTransform(const btTransform& a, const btTransform& b) {
  constexpr btScalar eps = 1e-6f;
  if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
  const btQuaternion qa = a.getRotation(), qb = b.getRotation();
  return std::fabs(qa.dot(qb)) >= 1.0f - 1e-7f;
}

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// The size a collider's shape is built at. Nearly every object up the chain keeps unit scale, and then
// the world scale is one without working out the world matrix (checked for every collider every step).
// One is the only float equal to one, so the scales are compared bit for bit (cheaper than as floats).
static_assert(sizeof(Vector3) == 3 * sizeof(float));
inline Vector3 ShapeScale(const Transform* t) {
  for (const Transform* up = t; up; up = up->parent()) {
    const Vector3 scale = up->localScale();
    if (std::memcmp(&scale, &Vector3::one, sizeof scale) != 0) return Abs(t->lossyScale());
  }
  return Vector3::one;
}

// World frame of a collider's shape: its object's pose, moved to the (scaled) centre.
btTransform ColliderFrame(const Collider* collider) {
  const Transform* t = collider->transform();
  return ToBullet(t->TransformPoint(collider->center()), t->rotation());
}

// Frame of a collider's own simulation object. A sphere trigger only ever answers whether something
// reaches within its radius of its centre, the same however it is turned, so its frame is its centre
// alone: that spares the world rotation's sums every step for the perception spheres riding the cars.
btTransform OwnObjectFrame(const Collider* collider) {
  if (!collider->isTrigger() || collider->kind() != ColliderKind::Sphere) return ColliderFrame(collider);
  return btTransform(btMatrix3x3::getIdentity(), ToBullet(collider->transform()->TransformPoint(collider->center())));
}

// Frame of a body in the simulation: its object's pose moved to the centre of mass.
btTransform BodyFrame(const Rigidbody* rb, const Vector3& position, const Quaternion& rotation) {
  return ToBullet(position + rotation * rb->centerOfMass(), rotation);
}

// A solid child's frame in its body's frame (the body's object moved to its centre of mass), composed
// from the local poses between them. A round trip through world coordinates loses a little at every
// step far from the origin (a millimetre some kilometres out), which looked like game code moving the
// child and rebuilt the body's shape and mass every step. Falls back to the round trip when the
// collider is not below the body or a scale above the body would enter.
btTransform ChildFrameInBody(const Collider* collider, const Rigidbody* rb) {
  const Transform* bodyTransform = rb->transform();
  bool composable = true;
  for (const Transform* up = bodyTransform->parent(); up && composable; up = up->parent())
    composable = up->localScale() == Vector3::one;
  Vector3 p = collider->center();
  Quaternion r = Quaternion::identity;
  for (const Transform* t = collider->transform(); composable && t != bodyTransform; t = t->parent()) {
    if (!t) {
      composable = false;
      break;
    }
    p = t->localPosition() + t->localRotation() * Vector3::Scale(t->localScale(), p);
    r = t->localRotation() * r;
  }
  if (!composable) {
    const Transform* t = bodyTransform;
    return BodyFrame(rb, t->position(), t->rotation()).inverse() * ColliderFrame(collider);
  }
  return ToBullet(Vector3::Scale(bodyTransform->localScale(), p) - rb->centerOfMass(), r);
}

}  // namespace

struct PhysicsWorld::Impl {
  // Decides every pair, in the broadphase and again before each narrowphase pass, from the current
  // layers (so a layer change takes effect at once for pairs already found).
  struct Dispatcher : btCollisionDispatcher {
    Impl* impl;
    Dispatcher(btCollisionConfiguration* config, Impl* owner) : btCollisionDispatcher(config), impl(owner) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
      return btCollisionDispatcher::needsCollision(a, b) && impl->Interacts(a, b);
    }
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override {
      impl->triggerTouches.clear();
      impl->FindRidingTriggerTouches();
      btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
    }
    // Pairs of a trigger volume and simple shapes are answered here with an exact overlap test (no
    // contact points, no manifold); all others go through the simulation's contact generation.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
      auto& self = static_cast<Dispatcher&>(dispatcher);
      const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
      const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
      if (!pair.m_algorithm && self.impl->SensedWithoutContacts(a, b)) {
        if (self.needsCollision(a, b)) self.impl->FindTriggerTouches(a, b);
        return;
      }
      btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    }
  };
  struct PairFilter : btOverlapFilterCallback {
    Impl* impl;
    explicit PairFilter(Impl* owner) : impl(owner) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      return impl->Interacts(static_cast<const btCollisionObject*>(p0->m_clientObject),
                             static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
  };

  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config, this};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter{this};
  std::uint32_t matrix[Layers::Count];
  bool matrixChanged = false;

  std::vector<std::unique_ptr<ColliderProxy>> colliders;  // registration order
  std::vector<Rigidbody*> bodies;                         // registration order
  bool attachmentsDirty = false;
  ContactTracker contacts;
  long steps = 0;
  // Trigger pairs found touching in this step's collision pass (the poses the step started from),
  // each as (collider of the pair's first object, collider of its second).
  std::vector<std::pair<Collider*, Collider*>> triggerTouches;
  // Box and sphere triggers riding a body, in registration order. They stay out of the broadphase: a
  // perception volume hundreds of metres wide would overlap nearly every proxy and every wheel ray's
  // path, and re-inserting it each step as its car moves costs more than testing the few bodies it
  // could meet directly (FindRidingTriggerTouches).
  std::vector<ColliderProxy*> ridingTriggers;

  Impl() {
    for (auto& row : matrix) row = 0xFFFFFFFFu;
    for (int layer : {Layers::Default, Layers::IgnoreRaycast, Layers::Road, Layers::CarTrigger}) {
      matrix[Layers::CarTrigger] &= ~(1u << layer);
      matrix[layer] &= ~(1u << Layers::CarTrigger);
    }
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(&Dispatcher::NearCallback);
  }

  // ---- trigger volumes ----

  // An object whose shape the exact overlap test answers: a box or sphere, or a body of such parts.
  static bool SimpleObject(const btCollisionObject* object) {
    const btCollisionShape* shape = object->getCollisionShape();
    if (IsSimpleShape(shape) || shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE) return true;
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return false;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
      if (!IsSimpleShape(compound->getChildShape(i))) return false;
    return true;
  }

  bool SensedWithoutContacts(const btCollisionObject* a, const btCollisionObject* b) const {
    const SimObject* sa = Sim(a);
    const SimObject* sb = Sim(b);
    if (!sa || !sb || !(sa->trigger || sb->trigger)) return false;
    return SimpleObject(a) && SimpleObject(b);
  }

  // Each simple part of `object` with its world frame (a body's parts are its compound's children).
  template <typename Visit>
  void ForEachPart(const btCollisionObject* object, Visit&& visit) const {
    const btCollisionShape* shape = object->getCollisionShape();
    const btTransform& frame = object->getWorldTransform();
    if (shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE) return;
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) {
      visit(*shape, frame, -1);
      return;
    }
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
      visit(*compound->getChildShape(i), frame * compound->getChildTransform(i), i);
  }

  static btScalar BoundingRadius(const btCollisionShape& shape) {
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) return static_cast<const btSphereShape&>(shape).getRadius();
    return static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin().length();
  }

  void FindTriggerTouches(const btCollisionObject* a, const btCollisionObject* b) {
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

  // Two simple parts in their frames, each with the radius of a sphere round it: the bounding spheres
  // first (most parts of a body lie far from a small trigger's edge), then the exact test.
  static bool PartsTouch(const btCollisionShape& a, const btTransform& frameA, btScalar radiusA,
                         const btCollisionShape& b, const btTransform& frameB, btScalar radiusB) {
    const btScalar reach = radiusA + radiusB;
    if ((frameA.getOrigin() - frameB.getOrigin()).length2() > reach * reach) return false;
    return SimpleShapesTouch(a, frameA, b, frameB);
  }

  // A riding trigger against an object the exact test cannot answer (a triangle mesh): the
  // simulation's own contact query.
  void TouchThroughContactQuery(btCollisionObject* trigger, btCollisionObject* other) {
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
    if (a && b) triggerTouches.emplace_back(a, b);
  }

  // What the riding trigger pass tests, worked out again only when something it rests on changes
  // (an object joins or leaves the simulation, a body's parts, a layer, the collision matrix): for each
  // riding trigger the objects its layer senses that are not its own body, in the simulation's order,
  // and the other riding triggers after it that it senses, with the shapes' bounding radii. Working
  // this out every pass cost more than the few overlap tests it leads to.
  struct PlannedPart {
    const btCollisionShape* shape;
    btScalar radius;      // of a sphere round it
    int index;            // child index in a body's compound, -1 for an object of one shape
    Collider* collider;   // the collider it stands for, nullptr when none
    bool straight;        // a body's part with no turn in the body
  };
  struct PlannedObject {
    btCollisionObject* object;
    bool simple;  // answered by the exact test, part by part
    std::uint32_t firstPart, partCount;
    long placedPass;  // the pass its parts' frames were placed for
  };
  struct PlannedTrigger {
    btCollisionObject* object;
    std::uint32_t firstTarget, targetCount;  // into plannedTargets: objects in the simulation
    std::uint32_t firstRider, riderCount;    // into plannedRiders: later riding triggers
  };
  bool ridingPlanDirty = true;
  int plannedObjectCount = 0;  // the simulation's objects the plan was made from
  long ridingPass = 0;
  std::vector<PlannedObject> plannedObjects;
  std::vector<PlannedPart> plannedParts;  // the objects' parts, then one per riding trigger
  std::vector<btTransform> partFrames;    // scratch: the objects' parts placed for this pass
  std::vector<PlannedTrigger> plannedTriggers;
  std::vector<std::uint32_t> plannedTargets, plannedRiders;
  std::uint32_t firstRidingPart = 0;  // riding trigger i's own part is plannedParts[firstRidingPart + i]

  PlannedPart PartOf(const SimObject* sim, const btCollisionShape& shape, int index, const btTransform& inBody) const {
    return {&shape, BoundingRadius(shape), index, ColliderAt(sim, index),
            index >= 0 && inBody.getBasis() == btMatrix3x3::getIdentity()};
  }

  void PlanRidingTriggers() {
    ridingPlanDirty = false;
    plannedObjects.clear();
    plannedParts.clear();
    plannedTriggers.clear();
    plannedTargets.clear();
    plannedRiders.clear();
    std::uint32_t sensed = 0;
    for (const ColliderProxy* proxy : ridingTriggers) sensed |= matrix[__builtin_ctz(proxy->sim.layerBits)];
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    plannedObjectCount = objects.size();
    for (int k = 0; k < objects.size(); ++k) {
      btCollisionObject* object = objects[k];
      const SimObject* sim = Sim(object);
      if (!object->getBroadphaseHandle() || (sim && !(sim->layerBits & sensed))) continue;
      PlannedObject planned{object, SimpleObject(object), static_cast<std::uint32_t>(plannedParts.size()), 0, -1};
      if (planned.simple) {
        const btCollisionShape* whole = object->getCollisionShape();
        ForEachPart(object, [&](const btCollisionShape& shape, const btTransform&, int index) {
          const btTransform& inBody = index >= 0 ? static_cast<const btCompoundShape*>(whole)->getChildTransform(index)
                                                 : btTransform::getIdentity();
          plannedParts.push_back(PartOf(sim, shape, index, inBody));
        });
        planned.partCount = static_cast<std::uint32_t>(plannedParts.size()) - planned.firstPart;
      }
      plannedObjects.push_back(planned);
    }
    firstRidingPart = static_cast<std::uint32_t>(plannedParts.size());
    for (ColliderProxy* proxy : ridingTriggers)
      plannedParts.push_back(PartOf(&proxy->sim, *proxy->object->getCollisionShape(), -1, btTransform::getIdentity()));
    partFrames.resize(firstRidingPart);

    for (std::size_t i = 0; i < ridingTriggers.size(); ++i) {
      btCollisionObject* trigger = ridingTriggers[i]->object.get();
      const std::uint32_t senses = matrix[__builtin_ctz(ridingTriggers[i]->sim.layerBits)];
      PlannedTrigger planned{trigger, static_cast<std::uint32_t>(plannedTargets.size()), 0,
                             static_cast<std::uint32_t>(plannedRiders.size()), 0};
      for (std::size_t k = 0; k < plannedObjects.size(); ++k) {
        const SimObject* sim = Sim(plannedObjects[k].object);
        if (sim && !(sim->layerBits & senses)) continue;
        if (Interacts(trigger, plannedObjects[k].object)) plannedTargets.push_back(static_cast<std::uint32_t>(k));
      }
      planned.targetCount = static_cast<std::uint32_t>(plannedTargets.size()) - planned.firstTarget;
      for (std::size_t j = i + 1; j < ridingTriggers.size(); ++j)
        if ((ridingTriggers[j]->sim.layerBits & senses) && Interacts(trigger, ridingTriggers[j]->object.get()))
          plannedRiders.push_back(static_cast<std::uint32_t>(j));
      planned.riderCount = static_cast<std::uint32_t>(plannedRiders.size()) - planned.firstRider;
      plannedTriggers.push_back(planned);
    }
  }

  // A riding trigger's part against another planned part, each in its frame for this pass.
  void TouchPlannedPart(const PlannedPart& trigger, const btTransform& frame, const PlannedPart& other,
                        const btTransform& otherFrame) {
    if (other.collider && PartsTouch(*trigger.shape, frame, trigger.radius, *other.shape, otherFrame, other.radius))
      triggerTouches.emplace_back(trigger.collider, other.collider);
  }

  // The parts of a planned object in this pass's frames, placed on first use. A part set straight in
  // its body (no turn of its own, as a car's box) takes the body's axes as they are: the product with
  // the identity differs from them at most in the sign of a zero, which no test tells apart.
  void PlaceParts(PlannedObject& planned) {
    if (planned.placedPass == ridingPass) return;
    planned.placedPass = ridingPass;
    const btTransform& frame = planned.object->getWorldTransform();
    const btCollisionShape* shape = planned.object->getCollisionShape();
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) {
      if (planned.partCount) partFrames[planned.firstPart] = frame;
      return;
    }
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (std::uint32_t part = planned.firstPart; part < planned.firstPart + planned.partCount; ++part) {
      const btTransform& child = compound->getChildTransform(plannedParts[part].index);
      if (plannedParts[part].straight) partFrames[part] = btTransform(frame.getBasis(), frame(child.getOrigin()));
      else partFrames[part] = frame * child;
    }
  }

  // The riding triggers' touches for this collision pass, against every object in the simulation and
  // each other, as the broadphase pass would decide them: the plan has sorted out the collision matrix;
  // simple shapes then go to the bounding spheres and the exact test. A bounding box test before those
  // would only set aside pairs they set aside anyway (the boxes carry margins far wider than the tests'
  // rounding) and cost as much. Meshes, whose contact query is dear, are met only where the trigger's
  // bounding box meets the box the broadphase has just brought up to date for this pass.
  void FindRidingTriggerTouches() {
    if (ridingTriggers.empty()) return;
    if (ridingPlanDirty || plannedObjectCount != world.getCollisionObjectArray().size()) PlanRidingTriggers();
    ++ridingPass;
    for (std::size_t i = 0; i < plannedTriggers.size(); ++i) {
      const PlannedTrigger& planned = plannedTriggers[i];
      btCollisionObject* trigger = planned.object;
      const PlannedPart& self = plannedParts[firstRidingPart + i];
      if (!self.collider) continue;
      const btTransform& frame = trigger->getWorldTransform();
      bool bounded = false;
      btVector3 low, high;
      for (std::uint32_t t = planned.firstTarget; t < planned.firstTarget + planned.targetCount; ++t) {
        PlannedObject& other = plannedObjects[plannedTargets[t]];
        if (!trigger->checkCollideWith(other.object) || !other.object->checkCollideWith(trigger)) continue;
        if (!other.simple) {
          if (!bounded) self.shape->getAabb(frame, low, high);
          bounded = true;
          const btBroadphaseProxy* handle = other.object->getBroadphaseHandle();
          if (TestAabbAgainstAabb2(low, high, handle->m_aabbMin, handle->m_aabbMax))
            TouchThroughContactQuery(trigger, other.object);
          continue;
        }
        PlaceParts(other);
        for (std::uint32_t part = other.firstPart; part < other.firstPart + other.partCount; ++part)
          TouchPlannedPart(self, frame, plannedParts[part], partFrames[part]);
      }
      for (std::uint32_t r = planned.firstRider; r < planned.firstRider + planned.riderCount; ++r) {
        const std::uint32_t j = plannedRiders[r];
        btCollisionObject* other = ridingTriggers[j]->object.get();
        if (trigger->checkCollideWith(other) && other->checkCollideWith(trigger))
          TouchPlannedPart(self, frame, plannedParts[firstRidingPart + j], other->getWorldTransform());
      }
    }
  }

  // A collider leaves the simulation: this step's touches of it are void.
  void DropTriggerTouches(const Collider* collider) {
    std::erase_if(triggerTouches, [&](const auto& t) { return t.first == collider || t.second == collider; });
  }

  static const SimObject* Sim(const btCollisionObject* object) {
    return object ? static_cast<const SimObject*>(object->getUserPointer()) : nullptr;
  }

  bool LayersMeet(std::uint32_t bitsA, std::uint32_t bitsB) const {
    for (std::uint32_t bits = bitsA; bits != 0; bits &= bits - 1)
      if (matrix[__builtin_ctz(bits)] & bitsB) return true;
    return false;
  }

  bool Interacts(const btCollisionObject* a, const btCollisionObject* b) const {
    const SimObject* sa = Sim(a);
    const SimObject* sb = Sim(b);
    if (!sa || !sb) return true;
    if (sa->body && sa->body == sb->body) return false;  // parts of one body never touch
    if (!sa->body && !sb->body) return false;            // two static colliders: nothing to report
    return LayersMeet(sa->layerBits, sb->layerBits);
  }

  ColliderProxy* Find(const Collider* collider) const {
    for (const auto& p : colliders)
      if (p->collider == collider) return p.get();
    return nullptr;
  }

  Collider* ColliderAt(const SimObject* sim, int childIndex) const {
    if (!sim) return nullptr;
    if (sim->collider) return sim->collider->collider;
    if (sim->isBody && sim->body) {
      const auto& children = sim->body->children;
      if (childIndex >= 0 && childIndex < static_cast<int>(children.size())) return children[childIndex]->collider;
      if (children.size() == 1) return children[0]->collider;
    }
    return nullptr;
  }

  // The nearest body at or above the collider's object that is in the simulation.
  static BodyState* BodyAbove(const Collider* collider) {
    for (const Transform* t = collider->transform(); t; t = t->parent()) {
      Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>();
      if (rb && rb->state().inWorld) return &rb->state();
    }
    return nullptr;
  }

  static bool RidesAsChild(const ColliderProxy* proxy) {
    return proxy->body && !proxy->collider->isTrigger() && proxy->collider->kind() != ColliderKind::Mesh;
  }

  // ---- shapes ----

  void BuildShape(ColliderProxy* proxy) {
    Collider* collider = proxy->collider;
    const Vector3 scale = ShapeScale(collider->transform());
    proxy->shape.reset();
    proxy->meshInterface.reset();
    proxy->meshVertices.clear();
    proxy->meshIndices.clear();
    switch (collider->kind()) {
      case ColliderKind::Box: {
        const Vector3 half = Vector3::Scale(static_cast<BoxCollider*>(collider)->size(), scale) * 0.5f;
        proxy->shape = std::make_unique<btBoxShape>(
            btVector3(std::max(half.x, 0.001f), std::max(half.y, 0.001f), std::max(half.z, 0.001f)));
        break;
      }
      case ColliderKind::Sphere: {
        const float s = std::max({scale.x, scale.y, scale.z});
        proxy->shape = std::make_unique<btSphereShape>(std::max(static_cast<SphereCollider*>(collider)->radius() * s, 0.001f));
        break;
      }
      case ColliderKind::Mesh: {
        const auto& mesh = static_cast<MeshCollider*>(collider)->mesh();
        if (!mesh || mesh->triangleCount() == 0) break;
        proxy->meshVertices.reserve(mesh->vertices.size() * 3);
        for (const Vector3& v : mesh->vertices) {
          proxy->meshVertices.push_back(v.x * scale.x);
          proxy->meshVertices.push_back(v.y * scale.y);
          proxy->meshVertices.push_back(v.z * scale.z);
        }
        proxy->meshIndices = mesh->indices;
        proxy->meshInterface = std::make_unique<btTriangleIndexVertexArray>(
            mesh->triangleCount(), proxy->meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(mesh->vertices.size()), proxy->meshVertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
        proxy->shape = std::make_unique<btBvhTriangleMeshShape>(proxy->meshInterface.get(), true);
        break;
      }
    }
    proxy->builtScale = scale;
    proxy->shapeDirty = false;
  }

  // ---- own simulation objects (static colliders, triggers, meshes) ----

  void AddOwnObject(ColliderProxy* proxy) {
    if (!proxy->shape) return;
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(proxy->shape.get());
    object->setFriction(proxy->collider->friction());
    object->setWorldTransform(OwnObjectFrame(proxy->collider));
    object->setInterpolationWorldTransform(object->getWorldTransform());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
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
    proxy->outsideBroadphase = proxy->body && proxy->sim.trigger && IsSimpleShape(proxy->shape.get());
    if (proxy->outsideBroadphase) ridingTriggers.push_back(proxy);
    else world.addCollisionObject(object.get());
    ridingPlanDirty = true;
    proxy->object = std::move(object);
    proxy->inWorld = true;
  }

  void RemoveOwnObject(ColliderProxy* proxy) {
    if (!proxy->object) return;
    if (proxy->outsideBroadphase) std::erase(ridingTriggers, proxy);
    else world.removeCollisionObject(proxy->object.get());
    ridingPlanDirty = true;
    proxy->outsideBroadphase = false;
    proxy->object.reset();
  }

  // Takes a proxy out of wherever it is in the simulation.
  void Detach(ColliderProxy* proxy) {
    ridingPlanDirty = true;
    DropTriggerTouches(proxy->collider);
    RemoveOwnObject(proxy);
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
  }

  void Attach(ColliderProxy* proxy) {
    if (proxy->shapeDirty) BuildShape(proxy);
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

  void ResolveAttachments() {
    attachmentsDirty = false;
    for (auto& p : colliders) {
      BodyState* body = BodyAbove(p->collider);
      if (body == p->body && p->inWorld) continue;
      Detach(p.get());
      p->body = body;
      Attach(p.get());
    }
  }

  // ---- bodies ----

  void RebuildCompound(BodyState& state) {
    state.childrenDirty = false;
    ridingPlanDirty = true;
    btCompoundShape& compound = state.compound;
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    Rigidbody* rb = state.owner;
    state.sim.layerBits = 0;
    for (std::size_t i = 0; i < state.children.size(); ++i) {
      ColliderProxy* child = state.children[i];
      if (child->shapeDirty) BuildShape(child);
      compound.addChildShape(ChildFrameInBody(child->collider, rb), child->shape.get());
      child->childIndex = static_cast<int>(i);
      state.sim.layerBits |= 1u << LayerOf(child->collider);
    }
    compound.recalculateLocalAabb();
    btRigidBody* body = state.body.get();
    body->setCollisionShape(state.children.empty() ? static_cast<btCollisionShape*>(&state.empty)
                                                   : static_cast<btCollisionShape*>(&compound));
    ApplyMass(state);
    if (state.inWorld && body->getBroadphaseHandle()) {
      world.getPairCache()->cleanProxyFromPairs(body->getBroadphaseHandle(), &dispatcher);
      world.updateSingleAabb(body);
    }
  }

  static void ApplyMass(BodyState& state) {
    Rigidbody* rb = state.owner;
    btRigidBody* body = state.body.get();
    if (rb->isKinematic()) {
      body->setMassProps(0, btVector3(0, 0, 0));
    } else {
      btVector3 inertia(0, 0, 0);
      if (!state.children.empty()) {
        state.compound.calculateLocalInertia(rb->mass(), inertia);
      } else {
        const btScalar i = 0.4f * rb->mass() * 0.25f;  // a solid ball of half a metre
        inertia.setValue(i, i, i);
      }
      body->setMassProps(rb->mass(), inertia);
    }
    body->updateInertiaTensor();
  }

  void AddBodyToWorld(BodyState& state) {
    Rigidbody* rb = state.owner;
    btRigidBody* body = state.body.get();
    int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb->isKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    body->setFlags(rb->useGravity() ? 0 : BT_DISABLE_WORLD_GRAVITY);
    ApplyMass(state);
    const Transform* t = rb->transform();
    body->setWorldTransform(BodyFrame(rb, t->position(), t->rotation()));
    body->setInterpolationWorldTransform(body->getWorldTransform());
    world.addRigidBody(body);
    ridingPlanDirty = true;
    if (!rb->useGravity()) body->setGravity(btVector3(0, 0, 0));
    if (rb->isKinematic()) body->setActivationState(DISABLE_DEACTIVATION);
    else if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
    state.flagsDirty = false;
    state.written = false;
  }

  void SyncBody(BodyState& state) {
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
    const bool moved = !state.written || !SamePose(position, rotation, state.writtenPosition, state.writtenRotation);
    const bool hasMove = state.hasMovePosition || state.hasMoveRotation;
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
      world.updateSingleAabb(body);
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
          state.compound.updateChildTransform(child->childIndex, local, false);
          ridingPlanDirty = true;  // whether the part is set straight
          changed = true;
        }
      }
      if (changed) {
        state.compound.recalculateLocalAabb();
        ApplyMass(state);
      }
    }
  }

  void WriteBack(BodyState& state) {
    Rigidbody* rb = state.owner;
    btRigidBody* body = state.body.get();
    const bool moveDone = state.hasMovePosition || state.hasMoveRotation;
    state.hasMovePosition = state.hasMoveRotation = false;
    if (rb->isKinematic() && !moveDone) return;
    if (!rb->isKinematic() && !body->isActive() && state.written) return;
    const btTransform& frame = body->getWorldTransform();
    const Quaternion rotation = FromBullet(frame.getRotation()).normalized();
    const Vector3 position = FromBullet(frame.getOrigin()) - rotation * rb->centerOfMass();
    Transform* t = rb->transform();
    t->SetPositionAndRotation(position, rotation);
    state.written = true;
    state.writtenPosition = t->position();
    state.writtenRotation = t->rotation();
  }

  // ---- the whole scene ----

  void Sync() {
    if (attachmentsDirty) ResolveAttachments();
    const bool refreshAll = matrixChanged;
    matrixChanged = false;
    for (auto& p : colliders) {
      ColliderProxy* proxy = p.get();
      const Vector3 scale = ShapeScale(proxy->collider->transform());
      if (!proxy->shapeDirty && scale != proxy->builtScale && !Vector3::ApproxEqual(scale, proxy->builtScale, 1e-6f))
        proxy->shapeDirty = true;
      if (proxy->shapeDirty) {
        Detach(proxy);
        Attach(proxy);
      }
      const std::uint32_t bits = 1u << LayerOf(proxy->collider);
      if (proxy->object) {
        if (proxy->sim.layerBits != bits || refreshAll) {
          proxy->sim.layerBits = bits;
          ridingPlanDirty = true;
          if (!proxy->outsideBroadphase) world.refreshBroadphaseProxy(proxy->object.get());
        }
      } else if (proxy->body && proxy->childIndex >= 0 && !((proxy->body->sim.layerBits >> LayerOf(proxy->collider)) & 1u)) {
        proxy->body->childrenDirty = true;
      }
    }
    for (Rigidbody* rb : bodies) {
      BodyState& state = rb->state();
      SyncBody(state);
      if (refreshAll && state.body->getBroadphaseHandle()) world.refreshBroadphaseProxy(state.body.get());
    }
    // Own objects follow their transforms (triggers riding a body follow it through the transform).
    for (auto& p : colliders) {
      btCollisionObject* object = p->object.get();
      if (!object) continue;
      const btTransform frame = OwnObjectFrame(p->collider);
      if (p->outsideBroadphase) {
        object->setWorldTransform(frame);  // only the trigger pass reads it; it rides a moving body anyway
        continue;
      }
      if (!SameTransform(frame, object->getWorldTransform())) {
        if (p->body) object->setInterpolationWorldTransform(object->getWorldTransform());
        else object->setInterpolationWorldTransform(frame);
        object->setWorldTransform(frame);
        if (!p->outsideBroadphase) world.updateSingleAabb(object);
      }
    }
  }

  void Step(float dt) {
    Sync();
    for (Rigidbody* rb : bodies) {
      BodyState& state = rb->state();
      state.stepLinearVelocity = state.body->getLinearVelocity();
      state.stepAngularVelocity = state.body->getAngularVelocity();
    }
    world.stepSimulation(dt, 0);
    ++steps;
    for (Rigidbody* rb : bodies) WriteBack(rb->state());
  }

  static btVector3 PointVelocityBeforeStep(const SimObject* sim, const btVector3& point) {
    if (!sim || !sim->body) return btVector3(0, 0, 0);
    const BodyState& state = *sim->body;
    return state.stepLinearVelocity + state.stepAngularVelocity.cross(point - state.body->getCenterOfMassPosition());
  }

  bool PairAllowed(const Collider* a, const Collider* b) const {
    const Rigidbody* ra = a->attachedRigidbody();
    const Rigidbody* rb = b->attachedRigidbody();
    if (!ra && !rb) return false;
    if (ra && ra == rb) return false;
    if (!((matrix[LayerOf(a)] >> LayerOf(b)) & 1u)) return false;
    if (a->isTrigger() || b->isTrigger()) return true;
    // A collision needs a body that the simulation moves.
    return (ra && !ra->isKinematic()) || (rb && !rb->isKinematic());
  }

  void GatherContacts() {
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
};

// ---------------------------------------------------------------------------------------------------

namespace {
Engine* g_cachedEngine = nullptr;
PhysicsWorld* g_cachedWorld = nullptr;
}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
  if (g_cachedWorld == this) {
    g_cachedWorld = nullptr;
    g_cachedEngine = nullptr;
  }
  // Whatever is still registered (objects normally leave first) is taken out before the simulation goes.
  for (auto& p : impl_->colliders) impl_->RemoveOwnObject(p.get());
  for (Rigidbody* rb : impl_->bodies) {
    if (rb->state().inWorld) impl_->world.removeRigidBody(rb->state().body.get());
    rb->state().inWorld = false;
  }
}

PhysicsWorld* PhysicsWorld::Current() {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  if (engine == g_cachedEngine && g_cachedWorld) return g_cachedWorld;
  PhysicsWorld* world = engine->loop().GetSystem<PhysicsWorld>();
  if (!world) world = engine->loop().AddSystem(std::make_unique<PhysicsWorld>(), SystemOrder::Physics);
  g_cachedEngine = engine;
  g_cachedWorld = world;
  return world;
}

void PhysicsWorld::OnFixedStep() {
  const float dt = Time::fixedDeltaTime();
  if (dt > 0.0f) impl_->Step(dt);
}

void PhysicsWorld::OnFixedStepContacts() {
  impl_->GatherContacts();
  impl_->contacts.Deliver();
}

Vector3 PhysicsWorld::gravity() const { return FromBullet(impl_->world.getGravity()); }

void PhysicsWorld::SetGravity(const Vector3& gravity) {
  impl_->world.setGravity(ToBullet(gravity));
  for (Rigidbody* rb : impl_->bodies) {
    if (!rb->useGravity()) rb->bulletBody()->setGravity(btVector3(0, 0, 0));
    rb->bulletBody()->activate(true);
  }
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA >= Layers::Count || layerB < 0 || layerB >= Layers::Count) {
    Log::Error("IgnoreLayerCollision: layer out of range ({}, {})", layerA, layerB);
    return;
  }
  auto set = [&](int row, int column) {
    if (ignore) impl_->matrix[row] &= ~(1u << column);
    else impl_->matrix[row] |= 1u << column;
  };
  set(layerA, layerB);
  set(layerB, layerA);
  impl_->matrixChanged = true;
  impl_->ridingPlanDirty = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
  if (layerA < 0 || layerA >= Layers::Count || layerB < 0 || layerB >= Layers::Count) return false;
  return !((impl_->matrix[layerA] >> layerB) & 1u);
}

namespace {

// Filters a cast by layer mask and trigger flag, per collider (a body's children may sit on different
// layers), and reports which collider it met.
template <typename Base, typename Result>
struct FilteredCast : Base {
  const PhysicsWorld::Impl* impl;
  LayerMask mask;
  bool hitTriggers;
  Collider* hitCollider = nullptr;
  const void* ignore = nullptr;

  template <typename... Args>
  FilteredCast(const PhysicsWorld::Impl* owner, LayerMask m, bool triggers, Args&&... args)
      : Base(std::forward<Args>(args)...), impl(owner), mask(m), hitTriggers(triggers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* sim = static_cast<const SimObject*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
    if (proxy->m_clientObject == ignore) return false;
    if (!sim) return Base::needsCollision(proxy);
    if (!(sim->layerBits & mask.value)) return false;
    if (sim->trigger && !hitTriggers) return false;
    return true;
  }

  bool Accept(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info) {
    const auto* sim = static_cast<const SimObject*>(object->getUserPointer());
    Collider* collider = impl->ColliderAt(sim, info ? info->m_triangleIndex : -1);
    if (!collider) return false;
    if (!mask.Contains(LayerOf(collider))) return false;
    if (collider->isTrigger() && !hitTriggers) return false;
    hitCollider = collider;
    return true;
  }
};

struct RayCast : FilteredCast<btCollisionWorld::ClosestRayResultCallback, void> {
  using FilteredCast::FilteredCast;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    Collider* previous = hitCollider;
    if (!Accept(result.m_collisionObject, result.m_localShapeInfo)) {
      hitCollider = previous;
      return m_closestHitFraction;
    }
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }
};

struct SweepCast : FilteredCast<btCollisionWorld::ClosestConvexResultCallback, void> {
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
  RayCast cast(impl_.get(), mask, hitTriggers, from, to);
  impl_->world.rayTest(from, to, cast);
  if (hitTriggers) {
    const btTransform start(btQuaternion::getIdentity(), from), end(btQuaternion::getIdentity(), to);
    for (ColliderProxy* p : impl_->ridingTriggers)
      if (p->sim.layerBits & mask.value)
        btCollisionWorld::rayTestSingle(start, end, p->object.get(), p->object->getCollisionShape(),
                                        p->object->getWorldTransform(), cast);
  }
  if (!cast.hasHit() || !cast.hitCollider) return false;
  FillHit(hit, cast.hitCollider, cast.m_hitPointWorld, cast.m_hitNormalWorld, cast.m_closestHitFraction * length);
  return true;
}

bool PhysicsWorld::RaycastUnsynced(const Vector3& from, const Vector3& to, LayerMask mask, const void* ignore,
                                   RaycastHit* hit) {
  const btVector3 a = ToBullet(from), b = ToBullet(to);
  RayCast cast(impl_.get(), mask, false, a, b);
  cast.ignore = ignore;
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
  SweepCast cast(impl_.get(), mask, hitTriggers, from, to);
  const btTransform start(btQuaternion::getIdentity(), from), end(btQuaternion::getIdentity(), to);
  impl_->world.convexSweepTest(&sphere, start, end, cast);
  if (hitTriggers) {
    for (ColliderProxy* p : impl_->ridingTriggers)
      if (p->sim.layerBits & mask.value)
        btCollisionWorld::objectQuerySingle(&sphere, start, end, p->object.get(), p->object->getCollisionShape(),
                                            p->object->getWorldTransform(), cast, 0);
  }
  if (!cast.hasHit() || !cast.hitCollider) return false;
  FillHit(hit, cast.hitCollider, cast.m_hitPointWorld, cast.m_hitNormalWorld, cast.m_closestHitFraction * length);
  return true;
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

long PhysicsWorld::stepCount() const { return impl_->steps; }

void PhysicsWorld::AddCollider(Collider* collider) {
  if (impl_->Find(collider)) return;
  auto proxy = std::make_unique<ColliderProxy>();
  proxy->collider = collider;
  collider->SetProxy(proxy.get());
  impl_->colliders.push_back(std::move(proxy));
  impl_->attachmentsDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider* collider) {
  // Trigger contacts end first, while the collider is still whole.
  impl_->contacts.Forget(collider);
  auto& list = impl_->colliders;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p->collider == collider; });
  if (it == list.end()) return;
  impl_->Detach(it->get());
  collider->SetProxy(nullptr);
  list.erase(it);
}

void PhysicsWorld::ColliderChanged(Collider* collider) {
  if (ColliderProxy* proxy = impl_->Find(collider)) {
    proxy->shapeDirty = true;
    impl_->attachmentsDirty = true;  // a trigger flag change moves it between body and own object
    proxy->inWorld = false;
    impl_->Detach(proxy);
  }
}

void PhysicsWorld::AddBody(Rigidbody* body) {
  if (std::find(impl_->bodies.begin(), impl_->bodies.end(), body) != impl_->bodies.end()) return;
  BodyState& state = body->state();
  impl_->bodies.push_back(body);
  impl_->AddBodyToWorld(state);
  state.inWorld = true;
  state.childrenDirty = true;
  impl_->attachmentsDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* body) {
  auto& list = impl_->bodies;
  auto it = std::find(list.begin(), list.end(), body);
  if (it == list.end()) return;
  BodyState& state = body->state();
  // Its colliders become static (or join a body further up) at the next sync.
  for (ColliderProxy* child : std::vector<ColliderProxy*>(state.children)) impl_->Detach(child);
  for (auto& p : impl_->colliders) {
    if (p->body == &state) {
      impl_->Detach(p.get());
      p->body = nullptr;
    }
  }
  state.children.clear();
  impl_->world.removeRigidBody(state.body.get());
  impl_->ridingPlanDirty = true;
  state.inWorld = false;
  list.erase(it);
  impl_->attachmentsDirty = true;
}

void PhysicsWorld::BodyChanged(Rigidbody* body) {
  if (std::find(impl_->bodies.begin(), impl_->bodies.end(), body) == impl_->bodies.end()) return;
  body->state().flagsDirty = true;
}

void PhysicsWorld::AddAction(btActionInterface* action) { impl_->world.addAction(action); }
void PhysicsWorld::RemoveAction(btActionInterface* action) { impl_->world.removeAction(action); }
btDiscreteDynamicsWorld* PhysicsWorld::bulletWorld() { return &impl_->world; }

Collider* PhysicsWorld::ColliderOf(const void* collisionObject, int childIndex) const {
  const auto* object = static_cast<const btCollisionObject*>(collisionObject);
  return impl_->ColliderAt(Impl::Sim(object), childIndex);
}

}  // namespace engine
