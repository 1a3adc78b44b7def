#include "engine/physics/internal/ShapeBuilding.h"

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

}  // namespace

// Nearly every object up the chain keeps unit scale, and then the world scale is one without working
// out the world matrix (asked for every collider every step).
Vector3 ShapeScale(const Transform* t) {
  for (const Transform* up = t; up; up = up->parent()) {
    if (up->localScale() != Vector3::one) return Abs(t->lossyScale());
  }
  return Vector3::one;
}

void BuildShape(ColliderProxy& proxy) {
  Collider* collider = proxy.collider;
  const Vector3 scale = ShapeScale(collider->transform());
  if (proxy.meshInterface) ShapeTreesChanged();
  proxy.shape.reset();
  proxy.meshInterface.reset();
  proxy.meshVertices.clear();
  proxy.meshIndices.clear();
  switch (collider->kind()) {
    case ColliderKind::Box: {
      const Vector3 half = Vector3::Scale(static_cast<BoxCollider*>(collider)->size(), scale) * 0.5f;
      proxy.shape = std::make_unique<btBoxShape>(
          btVector3(std::max(half.x, 0.001f), std::max(half.y, 0.001f), std::max(half.z, 0.001f)));
      break;
    }
    case ColliderKind::Sphere: {
      const float s = std::max({scale.x, scale.y, scale.z});
      proxy.shape = std::make_unique<btSphereShape>(std::max(static_cast<SphereCollider*>(collider)->radius() * s, 0.001f));
      break;
    }
    case ColliderKind::Mesh: {
      const auto& mesh = static_cast<MeshCollider*>(collider)->mesh();
      if (!mesh || mesh->triangleCount() == 0) break;
      proxy.meshVertices.reserve(mesh->vertices.size() * 3);
      for (const Vector3& v : mesh->vertices) {
        proxy.meshVertices.push_back(v.x * scale.x);
        proxy.meshVertices.push_back(v.y * scale.y);
        proxy.meshVertices.push_back(v.z * scale.z);
      }
      proxy.meshIndices = mesh->indices;
      proxy.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
          mesh->triangleCount(), proxy.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
          static_cast<int>(mesh->vertices.size()), proxy.meshVertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
      proxy.shape = std::make_unique<btBvhTriangleMeshShape>(proxy.meshInterface.get(), true);
      break;
    }
  }
  proxy.builtScale = scale;
  proxy.shapeDirty = false;
}

btTransform ColliderFrame(const Collider* collider) {
  const Transform* t = collider->transform();
  return ToBullet(t->TransformPoint(collider->center()), t->rotation());
}

// A sphere trigger only ever answers whether something reaches within its radius of its centre, the
// same however it is turned, so its frame is its centre alone: that spares the world rotation's sums
// every step for the perception spheres riding the cars.
btTransform OwnObjectFrame(const Collider* collider) {
  if (!collider->isTrigger() || collider->kind() != ColliderKind::Sphere) return ColliderFrame(collider);
  return btTransform(btMatrix3x3::getIdentity(), ToBullet(collider->transform()->TransformPoint(collider->center())));
}

btTransform BodyFrame(const Rigidbody* rb, const Vector3& position, const Quaternion& rotation) {
  return ToBullet(position + rotation * rb->centerOfMass(), rotation);
}

// Composed from the local poses between them. A round trip through world coordinates loses a little
// at every step far from the origin (a millimetre some kilometres out), which looked like game code
// moving the child and rebuilt the body's shape and mass every step. Falls back to the round trip when
// the collider is not below the body or a scale above the body would enter.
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

}  // namespace engine
