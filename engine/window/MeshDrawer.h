#pragma once
// Draws meshes lit by one sun (its light and haze worked out at the corners, the haze per pixel on
// large triangles; highlight and shadow per pixel): a fill light that blends from the ground's colour
// below to the sky's above, an optional picture, a highlight for glossy materials, the sun's shadow
// from a shadow map and haze with distance. A mesh can be placed many times in one call (instances: a whole road's trees).
// Closed meshes are drawn one-sided, their back faces skipped (ClosedSurface.h); the rest both sides.
// Each mesh is copied to the GPU the first time it is drawn and kept while the mesh lives and is drawn;
// meshes that are gone, or that no pass has drawn for kIdlePasses passes (a stretch of road streamed
// out of sight), are let go at the start of a pass.
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"
#include "engine/render/RenderStats.h"
#include "engine/window/ShaderProgram.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

struct DrawItem {
  std::shared_ptr<const Mesh> mesh;
  const std::vector<Placement>* placements = nullptr;  // nullptr: once, at `world`
  int instanceCount = 1;                               // the first this many placements
  // From this row of the pass's instance matrices (Begin) instead: the placements chosen for this view.
  int firstInstance = -1;
  Matrix4x4 world = Matrix4x4::identity;
  Color color = Color::white;  // times the mesh's own colour
  float emission = 0.0f;
  float gloss = 0.0f;
  unsigned texture = 0;
  bool castsShadow = true;
  bool thinned = false;  // scenery: thins out with distance
  bool receivesShadow = true;  // false: nowhere near the shadow map's square, so never looked up
  float distance = 0.0f;  // the drawing order: how far its far side is from the eye
  // A sphere round it in the world (radius < 0: unknown), to skip it where it cannot be seen.
  Vector3 centre;
  float radius = -1.0f;
};

struct Lighting {
  Matrix4x4 viewProjection = Matrix4x4::identity;
  Vector3 cameraPosition;
  Vector3 towardsSun{0, 1, 0};
  Color sunColor{0.65f, 0.65f, 0.65f, 1};
  Color ambientSky{0.35f, 0.35f, 0.35f, 1};
  Color ambientGround{0.35f, 0.35f, 0.35f, 1};
  Color fogColor;
  float fogDensity = 0.0f;  // per metre
  bool shadows = false;
  bool softShadows = false;
  bool highlights = true;  // false: glossy materials are drawn matt
  bool smoothPictures = true;  // false: pictures show their nearest texel
  unsigned shadowMap = 0;
  int shadowMapSize = 1;
  Matrix4x4 lightViewProjection = Matrix4x4::identity;
};

class MeshDrawer {
 public:
  // What a draw's shading needs; each combination is a program of its own, built when first used.
  enum Feature : unsigned { kTextured = 1, kGlossy = 2, kShadowed = 4, kSoftShadows = 8, kPixelHaze = 16 };

  MeshDrawer();
  ~MeshDrawer();
  MeshDrawer(const MeshDrawer&) = delete;
  MeshDrawer& operator=(const MeshDrawer&) = delete;

  // The depth of what casts shadows, seen from the sun, into the bound shadow map.
  // `instances`: the pass's chosen instance matrices, 16 floats each in GL's column order, that items
  // with a firstInstance draw from.
  void BeginShadows(const Matrix4x4& lightViewProjection, const std::vector<float>& instances = {});
  void DrawShadow(const DrawItem& item);
  // The lit picture. See-through items (alpha below 1) blend over what is drawn before them.
  void Begin(const Lighting& lighting, const std::vector<float>& instances = {});
  void Draw(const DrawItem& item);
  void End();

  static constexpr unsigned long long kIdlePasses = 1800;

  int uploadedMeshCount() const { return static_cast<int>(meshes_.size()); }
  RenderStats& stats() { return stats_; }

 private:
  struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    const std::vector<Placement>* placements = nullptr;
    unsigned vertexArray = 0;
    unsigned buffers[3] = {0, 0, 0};  // vertices, indices, instance matrices
    int indexCount = 0;
    int instanceCount = 0;
    unsigned long long lastPass = 0;
    bool pointsAtPass = false;  // its instance attributes read the pass's instances, not its own
    // A closed mesh (wound by its normals on upload) whose placements all keep or all mirror its
    // handedness: its back faces are skipped.
    bool closed = false;
    bool placementsMirror = false;
    float longestEdge = 0;  // of its triangles, in its own units
  };
  GpuMesh* Upload(const DrawItem& item);
  void UploadPassInstances(const std::vector<float>& instances);
  // Binds the mesh with its instance attributes reading the item's instances; their number.
  int BindInstances(GpuMesh& gpu, const DrawItem& item);
  static void SetCulling(const GpuMesh& gpu, const Matrix4x4& world);
  // Whether the mesh's haze is worked out per pixel: its triangles are too large for their corners'.
  bool PixelHaze(const GpuMesh& gpu, const Matrix4x4& world) const;
  void ForgetGone();
  static void Release(GpuMesh& gpu);

  struct Program {
    explicit Program(unsigned features);
    ShaderProgram shader;
    int viewProjection, model, color, emission, gloss, picture, towardsSun, sunColor, ambientSky, ambientGround,
        cameraPosition, fogColor, fogDensity, shadowMap, shadowTexel, lightViewProjection;
    unsigned lightingVersion = 0;  // the pass whose lighting its uniforms hold
  };
  // The program for these features, in use and holding the pass's lighting; nullptr when it is broken.
  Program* Use(unsigned features);

  std::unordered_map<unsigned, std::unique_ptr<Program>> programs_;
  Program* current_ = nullptr;
  Lighting lighting_;
  unsigned lightingVersion_ = 0;
  ShaderProgram depthProgram_;
  int depthModelViewProjection_;
  Matrix4x4 lightViewProjection_ = Matrix4x4::identity;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  unsigned passInstances_ = 0;  // the buffer of the pass's chosen instances
  unsigned nearestTexel_ = 0;   // a sampler that reads a picture's nearest texel (its smaller copies too)
  unsigned long long pass_ = 0;
  RenderStats stats_;
};

}  // namespace engine
