#pragma once
// Engine side of the physics: the simulation's records behind the components, and conversions between
// the engine's maths types and the simulation's. Only engine code includes this header.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;
struct BodyState;
struct ColliderProxy;

inline btVector3 ToBullet(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBullet(const btVector3& v) {
  return Vector3(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}
// Both sides use (x, y, z, w) with v' = q v q*, so the numbers carry over unchanged.
inline btQuaternion ToBullet(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBullet(const btQuaternion& q) {
  return Quaternion(static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
                    static_cast<float>(q.w()));
}
inline btTransform ToBullet(const Vector3& position, const Quaternion& rotation) {
  return btTransform(ToBullet(rotation), ToBullet(position));
}

// What a simulation object stands for; its user pointer points at one of these.
struct SimObject {
  ColliderProxy* collider = nullptr;  // an object of its own for one collider (static or trigger)
  BodyState* body = nullptr;          // the body it belongs to (the body's own object, or a trigger riding it)
  bool isBody = false;                // the body's object, carrying the solid colliders as child shapes
  std::uint32_t layerBits = 0;        // layers present (a body: every solid child's layer)
  bool trigger = false;
};

struct BodyState {
  Rigidbody* owner = nullptr;
  btCompoundShape compound{true, 0};
  btEmptyShape empty;
  std::unique_ptr<btRigidBody> body;
  SimObject sim;
  std::vector<ColliderProxy*> children;  // solid colliders, in child-shape order
  bool inWorld = false;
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

struct ColliderProxy {
  Collider* collider = nullptr;
  BodyState* body = nullptr;  // attached body in the simulation, or nullptr (static)
  std::unique_ptr<btCollisionShape> shape;
  // Mesh data kept alive for the mesh shape (scaled copy of the vertices).
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
  std::unique_ptr<btCollisionObject> object;  // own simulation object (static, trigger, mesh)
  SimObject sim;
  int childIndex = -1;  // place in the body's compound when a solid child
  bool shapeDirty = true;
  Vector3 builtScale{0, 0, 0};
  bool inWorld = false;
  // A box or sphere trigger riding a body: kept out of the simulation's broadphase (see PhysicsWorld).
  bool outsideBroadphase = false;
  bool warnedDynamicMesh = false;
};

}  // namespace engine
