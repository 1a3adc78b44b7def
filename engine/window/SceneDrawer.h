#pragma once
// Draws what a camera sees: every active ModelFilter (parts of a model, coloured by the nearest
// MeshRenderer at or above it), every active MeshRenderer without a model (its MeshFilter's mesh, or
// the built-in box sized by the nearest BoxCollider at or above it), and every solid MeshCollider on an
// object that has no renderer of its own (the road surfaces and walls before they are dressed), in the
// material colours of MaterialLibrary. With an Environment in the scene: the sky, the sun's shadows and
// haze, at the quality level's shadow size, scenery density and draw distance. Parts outside the view
// or past the draw distance are skipped, part by part and, for parts placed many times (a road's
// trees), placement by placement; far scenery thins out with its distance.
#include "engine/render/Mesh.h"
#include "engine/render/RenderStats.h"
#include "engine/window/MeshDrawer.h"
#include "engine/window/UiCover.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Camera;
class Environment;
class ShadowMap;
class SkyDrawer;
class TextureCache;
struct TriangleMesh;

class SceneDrawer {
 public:
  SceneDrawer();
  ~SceneDrawer();

  // The colour of collider meshes drawn without a renderer.
  Color groundColor{0.42f, 0.43f, 0.45f, 1.0f};
  // Where the sunlight travels when the scene has no Environment.
  Vector3 lightDirection{0.35f, -1.0f, 0.45f};

  // Clears the bound picture to the camera's background or its sky (when asked) and draws the scene
  // through it, leaving the rows `hidden` covers untouched (what the UI paints over whole).
  void Draw(const Camera& camera, int width, int height, bool clear, CoveredRows hidden = {});

  // Counts of every pass since the last reset.
  RenderStats& stats() { return meshes_.stats(); }

 private:
  // A part placed many times, as the drawer keeps it: each placement's matrix in GL's order and a
  // sphere round it, in the model's frame.
  struct Placed {
    std::weak_ptr<const Mesh> mesh;
    size_t count = 0;
    std::vector<float> matrices;
    std::vector<Vector4> spheres;
    unsigned long long lastUsed = 0;
  };

  std::shared_ptr<const Mesh> MeshOf(const std::shared_ptr<const TriangleMesh>& collider);
  const Placed& PlacedOf(const DrawItem& item);
  void Collect(const Camera& camera, const Matrix4x4& viewProjection, float drawDistance);
  void DrawShadows(const Camera& camera, const Environment& environment, Lighting& lighting);

  MeshDrawer meshes_;
  std::unique_ptr<SkyDrawer> sky_;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<ShadowMap> shadowMap_;
  std::vector<DrawItem> opaque_, seeThrough_, casters_;
  std::unordered_map<const std::vector<Placement>*, Placed> placed_;
  std::vector<float> viewInstances_, shadowInstances_;
  unsigned long long pass_ = 0;
  float drawDistance_ = 0;
  struct ColliderMesh {
    std::weak_ptr<const TriangleMesh> source;
    std::shared_ptr<const Mesh> mesh;
  };
  std::unordered_map<const TriangleMesh*, ColliderMesh> colliderMeshes_;
};

}  // namespace engine
