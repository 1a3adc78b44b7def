#pragma once
// A static triangle mesh (road surfaces, walls, kerbs), built from vertex and index arrays in the
// object's local frame. It follows its transform but never moves with a dynamic body: on an object
// under a non-kinematic Rigidbody it stays where its transform puts it (logged once).
#include "engine/physics/Collider.h"

#include <memory>
#include <vector>

namespace engine {

struct TriangleMesh {
  std::vector<Vector3> vertices;
  std::vector<int> indices;  // three per triangle

  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

class MeshCollider : public Collider {
 public:
  MeshCollider() : Collider(ColliderKind::Mesh) {}

  // Takes the mesh; indices out of range or a count not divisible by 3 refuse it (logged) and keep the
  // previous mesh. Meshes may be shared between colliders.
  bool SetMesh(std::shared_ptr<const TriangleMesh> mesh);
  bool SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);
  const std::shared_ptr<const TriangleMesh>& mesh() const { return mesh_; }

  Vector3 ClosestPoint(const Vector3& position) const override;

 private:
  std::shared_ptr<const TriangleMesh> mesh_;
};

}  // namespace engine
