#pragma once
// Draws what a camera sees: every active MeshRenderer (its MeshFilter's mesh, or the built-in box sized
// by the nearest BoxCollider at or above it), and every solid MeshCollider on an object that has no
// renderer of its own (the road surfaces and walls), in the material colours of MaterialLibrary, lit
// by one sun.
#include "engine/render/Mesh.h"
#include "engine/window/MeshDrawer.h"

#include <memory>
#include <unordered_map>

namespace engine {

class Camera;
struct TriangleMesh;

class SceneDrawer {
 public:
  // The colour of collider meshes drawn without a renderer.
  Color groundColor{0.42f, 0.43f, 0.45f, 1.0f};
  // Where the sunlight travels.
  Vector3 lightDirection{0.35f, -1.0f, 0.45f};

  // Clears the bound picture to the camera's background (when asked) and draws the scene through it.
  void Draw(const Camera& camera, int width, int height, bool clear);

 private:
  std::shared_ptr<const Mesh> MeshOf(const std::shared_ptr<const TriangleMesh>& collider);

  MeshDrawer meshes_;
  struct ColliderMesh {
    std::weak_ptr<const TriangleMesh> source;
    std::shared_ptr<const Mesh> mesh;
  };
  std::unordered_map<const TriangleMesh*, ColliderMesh> colliderMeshes_;
};

}  // namespace engine
