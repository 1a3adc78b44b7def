/*
 * Checks and stores a shared triangle mesh, and finds the point of its surface nearest to a world
 * position. SetMesh checks the indices up front, so ClosestPoint can index the vertices without
 * checks of its own. That search walks the whole triangle list and keeps the nearest result of
 * ClosestOnTriangle.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <limits>

namespace engine {
namespace {

// Closest point of triangle abc to p (Ericson, Real-Time Collision Detection, 5.1.5).
Vector3 ClosestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
  const Vector3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const Vector3 bp = p - b;
  const float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  // vc, and vb and va below, are the unscaled weights of corners c, b and a; one that is not
  // positive puts p on or beyond the edge opposite that corner.
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const Vector3 cp = p - c;
  const float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // Here p projects inside the face. With a (0,0,0), b (4,0,0), c (0,4,0) and p (1,1,5), va, vb,
  // vc are 128, 64, 64, so b and c weigh 0.25 each and the result is (1,1,0).
  const float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace

bool MeshCollider::SetMesh(std::shared_ptr<const TriangleMesh> mesh) {
  if (!mesh) {
    Log::Error("MeshCollider: no mesh given");
    return false;
  }
  if (mesh->indices.size() % 3 != 0) {
    Log::Error("MeshCollider: {} indices do not make whole triangles", mesh->indices.size());
    return false;
  }
  const int count = static_cast<int>(mesh->vertices.size());
  for (int index : mesh->indices) {
    if (index < 0 || index >= count) {
      Log::Error("MeshCollider: index {} outside the {} vertices", index, count);
      return false;
    }
  }
  mesh_ = std::move(mesh);
  ShapeChanged();
  return true;
}

bool MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->vertices = std::move(vertices);
  mesh->indices = std::move(indices);
  return SetMesh(std::shared_ptr<const TriangleMesh>(std::move(mesh)));
}

Vector3 MeshCollider::ClosestPoint(const Vector3& position) const {
  if (!mesh_ || mesh_->triangleCount() == 0) return position;
  const Transform* t = transform();
  const Vector3 offset = center();
  Vector3 best = position;
  float bestDistance = std::numeric_limits<float>::infinity();
  const auto& v = mesh_->vertices;
  const auto& idx = mesh_->indices;
  for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
    // The offset is added in the local frame, before the transform, so it turns and scales with
    // the object.
    const Vector3 a = t->TransformPoint(v[idx[i]] + offset);
    const Vector3 b = t->TransformPoint(v[idx[i + 1]] + offset);
    const Vector3 c = t->TransformPoint(v[idx[i + 2]] + offset);
    const Vector3 q = ClosestOnTriangle(position, a, b, c);
    const float d = (q - position).sqrMagnitude();
    // Strictly less, so of equally near triangles the earlier one wins.
    if (d < bestDistance) {
      bestDistance = d;
      best = q;
    }
  }
  return best;
}

}  // namespace engine
