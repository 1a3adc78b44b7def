#pragma once
// A collider's shape in the simulation and the frames it is placed in: the size it is built at (its
// world scale), its world frame, a body's frame at its centre of mass, and a solid child's frame in
// its body's frame.
#include "engine/physics/internal/InternalOnly.h"

#include "engine/physics/internal/PhysicsInternals.h"

namespace engine {

class Transform;

// The world scale a collider's shape is built at (each axis positive).
Vector3 ShapeScale(const Transform* t);
// (Re)builds the proxy's shape at the collider's present scale and size.
void BuildShape(ColliderProxy& proxy);

// World frame of a collider's shape: its object's pose, moved to the (scaled) centre.
btTransform ColliderFrame(const Collider* collider);
// Frame of a collider's own simulation object (a sphere trigger: its centre alone).
btTransform OwnObjectFrame(const Collider* collider);
// Frame of a body in the simulation: its object's pose moved to the centre of mass.
btTransform BodyFrame(const Rigidbody* rb, const Vector3& position, const Quaternion& rotation);
// A solid child's frame in its body's frame (the body's object moved to its centre of mass).
btTransform ChildFrameInBody(const Collider* collider, const Rigidbody* rb);

// Poses within a millionth: a pose game code did not change.
bool SamePose(const Vector3& p, const Quaternion& q, const Vector3& p2, const Quaternion& q2);
bool SameTransform(const btTransform& a, const btTransform& b);

}  // namespace engine
