#pragma once
// Draws meshes lit by one directional light. Each mesh is copied to the GPU the first time it is drawn
// and kept while the mesh lives; meshes that are gone are let go at the start of the next pass.
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"
#include "engine/window/ShaderProgram.h"

#include <memory>
#include <unordered_map>

namespace engine {

class MeshDrawer {
 public:
  MeshDrawer();
  ~MeshDrawer();
  MeshDrawer(const MeshDrawer&) = delete;
  MeshDrawer& operator=(const MeshDrawer&) = delete;

  // Light travelling along `lightDirection` (world space, normalised here).
  void Begin(const Matrix4x4& viewProjection, const Vector3& lightDirection);
  // The mesh's colour times the tint.
  void Draw(const std::shared_ptr<const Mesh>& mesh, const Matrix4x4& localToWorld, const Color& tint);
  void End();

  int uploadedMeshCount() const { return static_cast<int>(meshes_.size()); }

 private:
  struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    unsigned vertexArray = 0;
    unsigned buffers[2] = {0, 0};
    int indexCount = 0;
  };
  const GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh);
  static void Release(GpuMesh& gpu);

  ShaderProgram program_;
  int viewProjectionLocation_;
  int modelLocation_;
  int colorLocation_;
  int lightLocation_;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
};

}  // namespace engine
