#include "engine/window/SceneDrawer.h"

#include "engine/camera/Camera.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/CameraProjection.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/window/Gl.h"

#include <algorithm>
#include <iterator>

namespace engine {

namespace {
// The paint of a car body is its last material, so the built-in mesh wears the last one named.
Color RendererColor(const MeshRenderer& renderer) {
  for (auto it = renderer.materials.rbegin(); it != renderer.materials.rend(); ++it)
    if (!it->empty()) return MaterialLibrary::ColorOf(*it);
  return Color::white;
}
}  // namespace

std::shared_ptr<const Mesh> SceneDrawer::MeshOf(const std::shared_ptr<const TriangleMesh>& collider) {
  if (auto it = colliderMeshes_.find(collider.get()); it != colliderMeshes_.end()) {
    if (it->second.source.lock() == collider) return it->second.mesh;
    colliderMeshes_.erase(it);
  }
  std::shared_ptr<const Mesh> mesh;
  if (auto built = Mesh::FromTriangles(collider->vertices, collider->indices))
    mesh = std::make_shared<const Mesh>(std::move(*built));
  colliderMeshes_[collider.get()] = {collider, mesh};
  return mesh;
}

void SceneDrawer::Draw(const Camera& camera, int width, int height, bool clear) {
  if (clear) {
    const Color bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  for (auto it = colliderMeshes_.begin(); it != colliderMeshes_.end();)
    it = it->second.source.expired() ? colliderMeshes_.erase(it) : std::next(it);

  const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
  meshes_.Begin(CameraProjection::ViewProjection(camera, aspect), lightDirection);
  for (MeshRenderer* renderer : Object::FindObjectsOfType<MeshRenderer>()) {
    if (!renderer->isActiveAndEnabled()) continue;
    const Color tint = RendererColor(*renderer);
    if (const MeshFilter* filter = renderer->GetComponent<MeshFilter>(); filter && filter->mesh) {
      meshes_.Draw(filter->mesh, renderer->transform()->localToWorldMatrix(), tint);
    } else if (const BoxCollider* box = renderer->gameObject()->GetComponentInParent<BoxCollider>()) {
      meshes_.Draw(Mesh::Box(),
                   box->transform()->localToWorldMatrix() * Matrix4x4::TRS(box->center(), Quaternion::identity, box->size()),
                   tint);
    } else {
      meshes_.Draw(Mesh::Box(), renderer->transform()->localToWorldMatrix(), tint);
    }
  }
  for (MeshCollider* collider : Object::FindObjectsOfType<MeshCollider>()) {
    if (!collider->isActiveAndEnabled() || collider->isTrigger() || !collider->mesh()) continue;
    if (collider->GetComponent<MeshRenderer>()) continue;
    if (auto mesh = MeshOf(collider->mesh()))
      meshes_.Draw(mesh, collider->transform()->localToWorldMatrix(), groundColor);
  }
  meshes_.End();
}

}  // namespace engine
