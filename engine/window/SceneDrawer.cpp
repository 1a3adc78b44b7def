#include "engine/window/SceneDrawer.h"

#include "engine/camera/Camera.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/CameraProjection.h"
#include "engine/render/Environment.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ModelFilter.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/Renderer.h"
#include "engine/window/Gl.h"
#include "engine/window/ShadowMap.h"
#include "engine/window/SkyDrawer.h"
#include "engine/window/TextureCache.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <iterator>

namespace engine {

namespace {
// The paint of a car body is its last material, so the built-in mesh wears the last one named.
Color RendererColor(const MeshRenderer& renderer) {
  for (auto it = renderer.materials.rbegin(); it != renderer.materials.rend(); ++it)
    if (!it->empty()) return MaterialLibrary::ColorOf(*it);
  return Color::white;
}

// The six planes of a view, each (normal, offset) with the inside where n.p + d >= 0.
struct Frustum {
  std::array<Vector4, 6> planes;
  explicit Frustum(const Matrix4x4& m) {
    for (int i = 0; i < 3; ++i) {
      for (int sign : {1, -1}) {
        Vector4 p{m(3, 0) + sign * m(i, 0), m(3, 1) + sign * m(i, 1), m(3, 2) + sign * m(i, 2), m(3, 3) + sign * m(i, 3)};
        const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        if (length > 0) p = Vector4{p.x / length, p.y / length, p.z / length, p.w / length};
        planes[i * 2 + (sign > 0 ? 0 : 1)] = p;
      }
    }
  }
  bool Sees(const Vector3& c, float radius) const {
    for (const Vector4& p : planes)
      if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius) return false;
    return true;
  }
};

Matrix4x4 Orthographic(float halfWidth, float halfHeight, float nearPlane, float farPlane) {
  Matrix4x4 m = Matrix4x4::zero;
  m(0, 0) = 1.0f / halfWidth;
  m(1, 1) = 1.0f / halfHeight;
  m(2, 2) = 2.0f / (farPlane - nearPlane);
  m(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
  m(3, 3) = 1.0f;
  return m;
}

// Scenery keeps all of its density this near, and thins out in proportion to its distance beyond.
constexpr float kFullSceneryDistance = 150.0f;
// Parts placed at least this many times are chosen placement by placement.
constexpr size_t kChosenPlacements = 2;

// The placements of an instanced part that a view sees (inside `frustum`, nearer than `drawDistance`,
// and for thinned scenery the share its distance leaves), appended to `instances` as the item's rows.
// False when none is seen.
bool ChooseInstances(DrawItem& item, const std::vector<float>& matrices, const std::vector<Vector4>& spheres,
                     const Frustum& frustum, const Vector3& eye, float drawDistance, float scale, bool thinned,
                     std::vector<float>& instances) {
  const int first = static_cast<int>(instances.size() / 16);
  const int count = std::min(item.instanceCount, static_cast<int>(spheres.size()));
  for (int i = 0; i < count; ++i) {
    const Vector4& local = spheres[static_cast<size_t>(i)];
    const Vector3 centre = item.world.MultiplyPoint3x4({local.x, local.y, local.z});
    const float radius = local.w * scale;
    const float distance = (centre - eye).magnitude() - radius;
    if (distance > drawDistance) continue;
    // The placements come in a spread-out order, so every prefix covers the whole part evenly.
    if (thinned && distance > kFullSceneryDistance && i >= count * kFullSceneryDistance / distance) continue;
    if (!frustum.Sees(centre, radius)) continue;
    const float* m = &matrices[static_cast<size_t>(i) * 16];
    instances.insert(instances.end(), m, m + 16);
  }
  item.firstInstance = first;
  item.instanceCount = static_cast<int>(instances.size() / 16) - first;
  return item.instanceCount > 0;
}

// The drawing order's place of what has no bounding sphere.
constexpr float kUnknownDistance = 1e30f;

float LargestScale(const Matrix4x4& m) {
  const float x = Vector3{m(0, 0), m(1, 0), m(2, 0)}.magnitude();
  const float y = Vector3{m(0, 1), m(1, 1), m(2, 1)}.magnitude();
  const float z = Vector3{m(0, 2), m(1, 2), m(2, 2)}.magnitude();
  return std::max({x, y, z});
}
}  // namespace

SceneDrawer::SceneDrawer() : sky_(std::make_unique<SkyDrawer>()), textures_(std::make_unique<TextureCache>()) {}
SceneDrawer::~SceneDrawer() = default;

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

const SceneDrawer::Placed& SceneDrawer::PlacedOf(const DrawItem& item) {
  Placed& placed = placed_[item.placements];
  placed.lastUsed = pass_;
  // The same address may hold another list after the first was freed.
  if (placed.mesh.lock() == item.mesh && placed.count == item.placements->size()) return placed;
  placed = Placed{item.mesh, item.placements->size(), {}, {}, pass_};
  Vector3 low{1e30f, 1e30f, 1e30f}, high{-1e30f, -1e30f, -1e30f};
  for (const Vector3& p : item.mesh->positions) {
    low = Vector3::Min(low, p);
    high = Vector3::Max(high, p);
  }
  const Vector3 centre = (low + high) * 0.5f;
  const float radius = item.mesh->positions.empty() ? 0.0f : (high - low).magnitude() * 0.5f;
  for (const Placement& placement : *item.placements) {
    const Matrix4x4 m = placement.matrix();
    for (int column = 0; column < 4; ++column)
      for (int row = 0; row < 4; ++row) placed.matrices.push_back(m(row, column));
    const Vector3 at = m.MultiplyPoint3x4(centre);
    const float scale = std::max({std::abs(placement.scale.x), std::abs(placement.scale.y), std::abs(placement.scale.z)});
    placed.spheres.push_back({at.x, at.y, at.z, radius * scale});
  }
  return placed;
}

void SceneDrawer::Collect(const Camera& camera, const Matrix4x4& viewProjection, float drawDistance) {
  opaque_.clear();
  seeThrough_.clear();
  casters_.clear();
  viewInstances_.clear();
  drawDistance_ = drawDistance;
  const Frustum frustum(viewProjection);
  const Vector3 eye = camera.transform()->position();
  const float density = RenderQuality::Settings().sceneryDensity;
  const auto seen = [mask = camera.cullingMask](const Component* c) {
    const int layer = c->gameObject()->layer();
    return layer >= 0 && layer < Layers::Count && ((mask >> layer) & 1u) != 0;
  };
  auto add = [&](DrawItem item, const Vector3& centre, float radius) {
    if (item.color.a <= 0.0f) return;
    // Shadows fall from what is just outside the view too, so casters are kept by distance alone.
    const bool nearEnough = radius < 0 || (centre - eye).magnitude() - radius < drawDistance;
    if (!nearEnough) return;
    item.centre = centre;
    item.radius = radius;
    if (item.castsShadow && item.color.a >= 1.0f) casters_.push_back(item);
    if (radius >= 0 && !frustum.Sees(centre, radius)) return;
    if (item.placements && item.placements->size() >= kChosenPlacements) {
      const Placed& placed = PlacedOf(item);
      if (!ChooseInstances(item, placed.matrices, placed.spheres, frustum, eye, drawDistance, LargestScale(item.world),
                           item.thinned, viewInstances_))
        return;
    }
    // Ordered by the far side of their sphere: what stands on a floor or a field is drawn before it,
    // so the ground's hidden pixels fail the depth test instead of being shaded and then covered.
    item.distance = radius < 0 ? kUnknownDistance : (centre - eye).magnitude() + radius;
    (item.color.a < 1.0f ? seeThrough_ : opaque_).push_back(std::move(item));
  };

  for (ModelFilter* filter : Object::FindObjectsOfType<ModelFilter>()) {
    if (!filter->isActiveAndEnabled() || !seen(filter)) continue;
    const MeshRenderer* renderer = filter->gameObject()->GetComponentInParent<MeshRenderer>();
    if (renderer && !renderer->isActiveAndEnabled()) continue;
    if (!filter->DrawnModel()) continue;
    const Model& model = *filter->model;
    const Color paint = renderer ? RendererColor(*renderer) : Color::white;
    const Matrix4x4 world = filter->transform()->localToWorldMatrix();
    const float scale = LargestScale(world);
    auto addPart = [&](int index) {
      if (index < 0 || index >= static_cast<int>(model.parts.size())) return;
      const ModelPart& part = model.parts[index];
      if (!part.mesh || part.placements.empty()) return;
      const ModelMaterial& material = model.materials[std::clamp(part.material, 0, static_cast<int>(model.materials.size()) - 1)];
      DrawItem item;
      item.mesh = part.mesh;
      item.world = world;
      item.color = material.name == "Paint" || filter->silhouette ? paint : material.color;
      item.emission = filter->silhouette ? 0.0f : material.emission;
      item.gloss = material.gloss;
      item.castsShadow = part.castsShadow;
      if (auto it = filter->overrides.find(material.name); it != filter->overrides.end() && !filter->silhouette) {
        item.color = it->second.color;
        item.emission = it->second.emission;
      }
      if (paint.a < 1.0f) item.color.a = std::min(item.color.a, paint.a);
      if (!material.texture.empty() && !filter->silhouette)
        item.texture = textures_->Get(std::filesystem::path(model.source).parent_path() / material.texture);
      Vector3 centre = world.MultiplyPoint3x4(part.boundsCentre);
      float radius = part.boundsRadius < 0 ? -1.0f : part.boundsRadius * scale;
      if (filter->partsAtOrigin) {
        // The object stands where the model placed the part: only the part's own mesh moves with it.
        const Placement& first = part.placements.front();
        centre = world.MultiplyPoint3x4(Vector3::zero);
        if (radius >= 0) radius = part.boundsRadius * scale + 0.01f;
        (void)first;
      } else {
        item.placements = &part.placements;
        item.instanceCount = static_cast<int>(part.placements.size());
        if (filter->scenery && part.name.rfind("Scenery", 0) == 0) {
          item.instanceCount = std::max(1, static_cast<int>(std::ceil(item.instanceCount * density)));
          item.thinned = true;
        }
      }
      add(std::move(item), centre, radius);
    };
    if (filter->parts.empty()) {
      for (int i = 0; i < static_cast<int>(model.parts.size()); ++i) addPart(i);
    } else {
      for (int i : filter->parts) addPart(i);
    }
  }

  for (MeshRenderer* renderer : Object::FindObjectsOfType<MeshRenderer>()) {
    // A renderer whose object or children show a model only lends its colours.
    if (!renderer->isActiveAndEnabled() || !seen(renderer) || renderer->gameObject()->GetComponentInChildren<ModelFilter>(true))
      continue;
    DrawItem item;
    item.color = RendererColor(*renderer);
    if (const MeshFilter* filter = renderer->GetComponent<MeshFilter>(); filter && filter->mesh) {
      item.mesh = filter->mesh;
      item.world = renderer->transform()->localToWorldMatrix();
    } else if (const BoxCollider* box = renderer->gameObject()->GetComponentInParent<BoxCollider>()) {
      item.mesh = Mesh::Box();
      item.world = box->transform()->localToWorldMatrix() *
                   Matrix4x4::TRS(box->center(), Quaternion::identity, box->size());
    } else {
      item.mesh = Mesh::Box();
      item.world = renderer->transform()->localToWorldMatrix();
    }
    add(std::move(item), Vector3::zero, -1.0f);
  }
  for (MeshCollider* collider : Object::FindObjectsOfType<MeshCollider>()) {
    if (!collider->isActiveAndEnabled() || !seen(collider) || collider->isTrigger() || !collider->mesh()) continue;
    if (collider->GetComponent<MeshRenderer>()) continue;
    if (auto mesh = MeshOf(collider->mesh())) {
      DrawItem item;
      item.mesh = mesh;
      item.world = collider->transform()->localToWorldMatrix();
      item.color = groundColor;
      add(std::move(item), Vector3::zero, -1.0f);
    }
  }
  // The nearest opaque things first, so that what they hide is never shaded (the depth test comes
  // before shading in a software renderer too); the ground under everything, and what has no known
  // size, comes last.
  std::stable_sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });
  // See-through things blend over what lies behind them, so the farthest go first.
  std::stable_sort(seeThrough_.begin(), seeThrough_.end(), [&eye](const DrawItem& a, const DrawItem& b) {
    const Vector3 pa = a.world.MultiplyPoint3x4(Vector3::zero), pb = b.world.MultiplyPoint3x4(Vector3::zero);
    return (pa - eye).sqrMagnitude() > (pb - eye).sqrMagnitude();
  });
}

void SceneDrawer::DrawShadows(const Camera& camera, const Environment& environment, Lighting& lighting) {
  const RenderQualitySettings& quality = RenderQuality::Settings();
  // Asked before the map is made: making it binds framebuffers of its own.
  GLint boundFramebuffer = 0;
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &boundFramebuffer);
  glGetIntegerv(GL_VIEWPORT, viewport);
  if (!shadowMap_ || shadowMap_->size() != quality.shadowMapSize)
    shadowMap_ = std::make_unique<ShadowMap>(quality.shadowMapSize);
  const Vector3 sunDirection = environment.sunDirection.normalized();
  const float range = std::max(environment.shadowRange, 1.0f);
  const Transform* eye = camera.transform();
  Vector3 focus = eye->position() + eye->forward() * (range * 0.6f);
  const Quaternion turn = Quaternion::LookRotation(sunDirection, std::abs(sunDirection.y) > 0.99f ? Vector3::forward : Vector3::up);
  // The focus moves in whole texels of the map, so that shadow edges do not crawl as the camera moves.
  const float texel = 2.0f * range / static_cast<float>(quality.shadowMapSize);
  Vector3 local = Quaternion::Inverse(turn) * focus;
  local.x = std::floor(local.x / texel) * texel;
  local.y = std::floor(local.y / texel) * texel;
  focus = turn * local;
  constexpr float kReach = 400.0f;  // from the sun's side of the focus to the far side
  const Matrix4x4 lightViewProjection = Orthographic(range, range, 0.0f, kReach * 2.0f) *
                                        CameraProjection::View(focus - sunDirection * kReach, turn);
  const Frustum sunView(lightViewProjection);
  shadowInstances_.clear();
  for (DrawItem& item : casters_) {
    // What lies outside the lit square casts nothing into it.
    item.firstInstance = -1;
    if (item.radius >= 0 && !sunView.Sees(item.centre, item.radius)) item.instanceCount = 0;
    if (item.instanceCount > 0 && item.placements && item.placements->size() >= kChosenPlacements) {
      const Placed& placed = PlacedOf(item);
      ChooseInstances(item, placed.matrices, placed.spheres, sunView, eye->position(), drawDistance_,
                      LargestScale(item.world), item.thinned, shadowInstances_);
    }
  }
  shadowMap_->BindAndClear();
  meshes_.BeginShadows(lightViewProjection, shadowInstances_);
  for (const DrawItem& item : casters_)
    if (item.instanceCount > 0) meshes_.DrawShadow(item);
  meshes_.End();
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(boundFramebuffer));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  // Only what lies over the lit square looks its shadows up.
  for (std::vector<DrawItem>* items : {&opaque_, &seeThrough_})
    for (DrawItem& item : *items) item.receivesShadow = item.radius < 0 || sunView.Sees(item.centre, item.radius);
  lighting.shadows = true;
  lighting.softShadows = quality.softShadows && QualitySettings::shadows() == ShadowQuality::All;
  lighting.shadowMap = shadowMap_->texture();
  lighting.shadowMapSize = shadowMap_->size();
  lighting.lightViewProjection = lightViewProjection;
}

void SceneDrawer::Draw(const Camera& camera, int width, int height, bool clear, CoveredRows hidden) {
  for (auto it = colliderMeshes_.begin(); it != colliderMeshes_.end();)
    it = it->second.source.expired() ? colliderMeshes_.erase(it) : std::next(it);
  // Placement lists no pass has drawn for a while (a stretch of road streamed away) are let go.
  ++pass_;
  for (auto it = placed_.begin(); it != placed_.end();)
    it = it->second.mesh.expired() || pass_ - it->second.lastUsed > MeshDrawer::kIdlePasses ? placed_.erase(it) : std::next(it);

  const Environment* environment = Environment::Current();
  const RenderQualitySettings& quality = RenderQuality::Settings();
  const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
  const float farPlane = environment ? std::min(camera.farClipPlane, quality.drawDistance) : camera.farClipPlane;
  const Transform* eye = camera.transform();
  const Matrix4x4 viewProjection =
      CameraProjection::Perspective(camera.fieldOfView, aspect, camera.nearClipPlane, farPlane) *
      CameraProjection::View(eye->position(), eye->rotation());
  Collect(camera, viewProjection, farPlane);

  Lighting lighting;
  lighting.viewProjection = viewProjection;
  lighting.cameraPosition = eye->position();
  lighting.highlights = quality.highlights;
  lighting.smoothPictures = quality.smoothPictures;
  if (environment) {
    lighting.towardsSun = -environment->sunDirection.normalized();
    lighting.sunColor = environment->sunColor;
    lighting.ambientSky = environment->ambientSky;
    lighting.ambientGround = environment->ambientGround;
    lighting.fogColor = environment->skyHorizon;
    // The haze reaches `fog` of the way to the horizon's colour at the draw distance.
    const float fog = std::clamp(environment->fog, 0.0f, 0.999f);
    lighting.fogDensity = -std::log(1.0f - fog) / farPlane;
    const bool shadows = environment->shadows && camera.shadows && quality.shadowMapSize > 0 &&
                         QualitySettings::shadows() != ShadowQuality::Disable;
    if (shadows) DrawShadows(camera, *environment, lighting);
  } else {
    lighting.towardsSun = -lightDirection.normalized();
  }

  const bool sky = clear && environment && environment->sky && camera.clearFlags == Camera::ClearFlags::Skybox;
  if (sky) {
    const Color below = SkyDrawer::BelowDome(environment->skyHorizon);
    glClearColor(below.r, below.g, below.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (clear) {
    const Color bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }

  // After the shadow pass, which draws into a picture of its own, and after the clear: a whole
  // picture's clear is a quick fill, a part of one is drawn pixel by pixel.
  const bool cut = hidden.bottom > 0 || hidden.top > 0;
  if (cut) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, hidden.bottom, width, std::max(height - hidden.bottom - hidden.top, 0));
  }
  meshes_.Begin(lighting, viewInstances_);
  for (const DrawItem& item : opaque_) meshes_.Draw(item);
  meshes_.End();
  if (sky)
    sky_->Draw(viewProjection, eye->position(), lighting.towardsSun, environment->skyZenith, environment->skyHorizon,
               environment->sunColor);
  meshes_.Begin(lighting, viewInstances_);
  for (const DrawItem& item : seeThrough_) meshes_.Draw(item);
  meshes_.End();
  if (cut) glDisable(GL_SCISSOR_TEST);
}

}  // namespace engine
