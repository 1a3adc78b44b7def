#pragma once
// The simulation's records behind the physics components: what each simulation object stands for,
// a body's state and a collider's proxy, and the look-ups between them.
#include "engine/physics/internal/InternalOnly.h"

#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BulletConversions.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Rigidbody;
struct BodyState;
struct ColliderProxy;
struct StaticBatch;

// What a simulation object stands for; its user pointer points at one of these.
struct SimObject {
  ColliderProxy* collider = nullptr;  // an object of its own for one collider (static or trigger)
  BodyState* body = nullptr;          // the body it belongs to (the body's own object, or a trigger riding it)
  bool isBody = false;                // the body's object, carrying the solid colliders as child shapes
  std::uint32_t layerBits = 0;        // layers present (a body: every solid child's layer)
  bool trigger = false;
  // A static batch's object (StaticBatches.h): the colliders its compound's children stand for.
  const std::vector<ColliderProxy*>* parts = nullptr;
};

struct BodyState {
  Rigidbody* owner = nullptr;
  btCompoundShape compound{true, 0};
  btEmptyShape empty;
  std::unique_ptr<btRigidBody> body;
  SimObject sim;
  std::vector<ColliderProxy*> children;  // solid colliders, in child-shape order
  bool inWorld = false;
  bool kinematic = false;  // as it was added to the simulation
  bool childrenDirty = true;
  bool flagsDirty = true;  // kinematic / gravity changed: re-add to the simulation
  // The pose last written to the object's transform (a different one means game code moved it).
  bool written = false;
  Vector3 writtenPosition;
  Quaternion writtenRotation;
  bool hasMovePosition = false;
  bool hasMoveRotation = false;
  Vector3 movePosition;
  Quaternion moveRotation;
  // Velocities when the step began, for the approach speed of new collisions.
  btVector3 stepLinearVelocity{0, 0, 0};
  btVector3 stepAngularVelocity{0, 0, 0};
};

// Moves on whenever the tree of a triangle mesh or of a static batch is built again, changed or goes:
// what was kept about one before then (RayNeighbourhood) may name parts that are no more.
std::uint64_t ShapeTreesGeneration();
void ShapeTreesChanged();

struct ColliderProxy {
  ColliderProxy() = default;
  ColliderProxy(const ColliderProxy&) = delete;
  ColliderProxy& operator=(const ColliderProxy&) = delete;
  ~ColliderProxy() {
    if (meshInterface) ShapeTreesChanged();
  }

  Collider* collider = nullptr;
  BodyState* body = nullptr;  // attached body in the simulation, or nullptr (static)
  std::unique_ptr<btCollisionShape> shape;
  // Mesh data kept alive for the mesh shape (scaled copy of the vertices).
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
  std::unique_ptr<btCollisionObject> object;  // own simulation object (trigger, mesh)
  StaticBatch* batch = nullptr;               // or a part of a static batch
  SimObject sim;
  int childIndex = -1;  // place in the body's or the batch's compound
  bool shapeDirty = true;
  Vector3 builtScale{0, 0, 0};
  bool inWorld = false;
  // The body above it may have changed (it is new, changed, or a body above it came or went).
  bool attachmentPending = true;
  // A static collider's pose, scale and layer were taken in and the transforms it hangs on are watched:
  // it needs another look only after one of them changes.
  bool staticSeen = false;
  bool lookingNow = false;  // within one scene sync
  // A box or sphere trigger riding a body: kept out of the simulation's broadphase (RidingTriggerPlanner.h).
  bool outsideBroadphase = false;
  bool warnedDynamicMesh = false;
};

// The layer a collider's object is on (0 when out of range).
inline int LayerOf(const Collider* collider) {
  const int layer = collider->gameObject() ? collider->gameObject()->layer() : 0;
  return layer >= 0 && layer < Layers::Count ? layer : 0;
}

inline const SimObject* Sim(const btCollisionObject* object) {
  return object ? static_cast<const SimObject*>(object->getUserPointer()) : nullptr;
}

// The collider a simulation object (and child shape index, for a body) stands for, or nullptr.
inline Collider* ColliderAt(const SimObject* sim, int childIndex) {
  if (!sim) return nullptr;
  if (sim->collider) return sim->collider->collider;
  if (sim->parts) {
    return childIndex >= 0 && childIndex < static_cast<int>(sim->parts->size()) ? (*sim->parts)[childIndex]->collider
                                                                                : nullptr;
  }
  if (sim->isBody && sim->body) {
    const auto& children = sim->body->children;
    if (childIndex >= 0 && childIndex < static_cast<int>(children.size())) return children[childIndex]->collider;
    if (children.size() == 1) return children[0]->collider;
  }
  return nullptr;
}

}  // namespace engine
