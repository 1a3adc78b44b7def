#include "engine/window/MeshDrawer.h"

#include "engine/log/Log.h"
#include "engine/render/ClosedSurface.h"
#include "engine/window/Gl.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace engine {

namespace {
// Shading variants: each program is built with only the work its draws need, because a software
// renderer pays for every instruction of every pixel (a branch on a uniform still costs both sides),
// and for every value handed from the corners to the pixels (set up per triangle, blended per pixel).
// Instance matrices ride in attributes 3..6 (one column each); products are taken vector first, so
// that each vertex pays two matrix-vector products rather than a matrix-matrix one.
// The sun's and the sky's light on a surface are worked out at its corners and blended across it:
// exact on flat faces (most of a track), and as smooth as the normals elsewhere. Normals are turned
// towards the eye, because meshes built from colliders are wound either way and a thin sheet is lit on
// whichever side is seen. The glow of an emissive material is folded into that light at the corners
// (the colour times light, blended towards the colour, is the colour times blended light).
// The haze is worked out at the corners too, and the light scaled down by it there, where a mesh's
// triangles are small beside how far the haze reaches (PIXEL_HAZE otherwise: a ground plane of a
// few triangles spans near and far). Only a glossy surface's highlight, which is sharp, is worked out
// per pixel, with its haze (it needs the way to the eye there anyway).
const char* kVertexSource = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in mat4 instance;
uniform mat4 viewProjection;
uniform mat4 model;
uniform vec3 cameraPosition;
uniform mat4 lightViewProjection;
uniform vec3 towardsSun;
uniform vec3 sunColor;
uniform vec3 ambientSky;
uniform vec3 ambientGround;
uniform float emission;
uniform float fogDensity;
#ifdef SHADOWED
out vec3 unlitLight;  // what reaches a surface the sun does not
out vec3 sunLight;
#else
out vec3 light;
#endif
#ifdef PIXEL_HAZE
out vec3 toEye;
#else
out float haze;
#endif
#ifdef GLOSSY
out vec3 worldNormal;
#endif
#ifdef TEXTURED
out vec2 pictureUv;
#endif
#ifdef SHADOWED
out vec3 shadowCoord;
#endif
void main() {
  vec4 p = model * (instance * vec4(position, 1.0));
  vec3 eyeward = cameraPosition - p.xyz;
  vec3 n = normalize(mat3(model) * (mat3(instance) * normal));
  if (dot(n, eyeward) < 0.0) n = -n;
  vec3 ambient = mix(ambientGround, ambientSky, n.y * 0.5 + 0.5) * (1.0 - emission) + emission;
  vec3 sun = sunColor * (max(dot(n, towardsSun), 0.0) * (1.0 - emission));
#ifdef PIXEL_HAZE
  toEye = eyeward;
  float keep = 1.0;
#else
  haze = 1.0 - exp2(-1.442695 * length(eyeward) * fogDensity);
  float keep = 1.0 - haze;
#endif
#ifdef SHADOWED
  unlitLight = ambient * keep;
  sunLight = sun * keep;
#else
  light = (ambient + sun) * keep;
#endif
#ifdef GLOSSY
  worldNormal = n;
#endif
#ifdef TEXTURED
  pictureUv = uv;
#endif
#ifdef SHADOWED
  // Looked up a little off the surface on the side seen, so that a face never shadows itself. The
  // sun's projection is affine, so the coordinate interpolates exactly across the triangle.
  shadowCoord = (lightViewProjection * vec4(p.xyz + n * 0.06, 1.0)).xyz * 0.5 + 0.5;
#endif
  gl_Position = viewProjection * p;
}
)";

const char* kFragmentSource = R"(
#ifdef SHADOWED
in vec3 unlitLight;
in vec3 sunLight;
#else
in vec3 light;
#endif
#ifdef PIXEL_HAZE
in vec3 toEye;
uniform float fogDensity;
#else
in float haze;
#endif
#ifdef GLOSSY
in vec3 worldNormal;
uniform float gloss;
uniform vec3 towardsSun;
uniform vec3 sunColor;
uniform float emission;
#endif
#ifdef TEXTURED
in vec2 pictureUv;
uniform sampler2D picture;
#endif
#ifdef SHADOWED
in vec3 shadowCoord;
uniform sampler2DShadow shadowMap;
uniform float shadowTexel;
#endif
uniform vec4 color;
uniform vec3 fogColor;
out vec4 fragColor;

#ifdef SHADOWED
// Outside the map the border reads as lit. Each lookup already blends the four texels round it; the
// soft edge takes two of them, a texel apart on the diagonal (four cost a fifth of a frame more and
// look the same at a few centimetres a texel).
float Sunlit() {
#ifdef SOFT_SHADOWS
  vec3 apart = vec3(shadowTexel * 0.5, shadowTexel * 0.5, 0.0);
  return (texture(shadowMap, shadowCoord + apart) + texture(shadowMap, shadowCoord - apart)) * 0.5;
#else
  return texture(shadowMap, shadowCoord);
#endif
}
#endif

void main() {
  vec4 base = color;
#ifdef TEXTURED
  base *= texture(picture, pictureUv);
#endif
#ifdef SHADOWED
  float sunlit = Sunlit();
  vec3 lit = base.rgb * (unlitLight + sunLight * sunlit);
#else
  vec3 lit = base.rgb * light;
#endif
#ifdef GLOSSY
  // s^k where a highlight shows (s near 1) is exp(k (s - 1)) to well within a shade: one exponential
  // instead of a logarithm and an exponential.
  vec3 n = normalize(worldNormal);
  vec3 v = normalize(toEye);
  float s = max(dot(n, normalize(towardsSun + v)), 0.0);
#ifdef SHADOWED
  float shine = dot(n, towardsSun) > 0.0 ? sunlit : 0.0;
#else
  float shine = dot(n, towardsSun) > 0.0 ? 1.0 : 0.0;
#endif
  float highlight = gloss * exp2((24.0 + 96.0 * gloss) * 1.442695 * (s - 1.0)) * shine;
  lit += sunColor * (highlight * 0.6 * (1.0 - emission));
#endif
#ifdef PIXEL_HAZE
  float haze = 1.0 - exp2(-1.442695 * length(toEye) * fogDensity);
  fragColor = vec4(mix(lit, fogColor, haze), base.a);
#else
  fragColor = vec4(lit + fogColor * haze, base.a);
#endif
}
)";

// Positions only, placed by one matrix that takes the model's frame straight into the sun's view.
const char* kDepthVertexSource = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 3) in mat4 instance;
uniform mat4 modelViewProjection;
void main() { gl_Position = modelViewProjection * (instance * vec4(position, 1.0)); }
)";

const char* kDepthFragmentSource = R"(#version 330 core
void main() {}
)";

std::string WithFeatures(const char* source, unsigned features) {
  std::string text = "#version 330 core\n";
  if (features & MeshDrawer::kTextured) text += "#define TEXTURED\n";
  if (features & MeshDrawer::kGlossy) text += "#define GLOSSY\n";
  if (features & MeshDrawer::kShadowed) text += "#define SHADOWED\n";
  if (features & MeshDrawer::kSoftShadows) text += "#define SOFT_SHADOWS\n";
  if (features & MeshDrawer::kPixelHaze) text += "#define PIXEL_HAZE\n";
  return text + source;
}

void SetMatrix(int location, const Matrix4x4& m) {
  // Rows in memory, so GL is asked to transpose into its column order.
  glUniformMatrix4fv(location, 1, GL_TRUE, &m.m[0][0]);
}

void SetColor3(int location, const Color& c) { glUniform3f(location, c.r, c.g, c.b); }
}  // namespace

MeshDrawer::Program::Program(unsigned features)
    : shader("mesh", WithFeatures(kVertexSource, features).c_str(), WithFeatures(kFragmentSource, features).c_str()),
      viewProjection(shader.Uniform("viewProjection")),
      model(shader.Uniform("model")),
      color(shader.Uniform("color")),
      emission(shader.Uniform("emission")),
      gloss(shader.Uniform("gloss")),
      picture(shader.Uniform("picture")),
      towardsSun(shader.Uniform("towardsSun")),
      sunColor(shader.Uniform("sunColor")),
      ambientSky(shader.Uniform("ambientSky")),
      ambientGround(shader.Uniform("ambientGround")),
      cameraPosition(shader.Uniform("cameraPosition")),
      fogColor(shader.Uniform("fogColor")),
      fogDensity(shader.Uniform("fogDensity")),
      shadowMap(shader.Uniform("shadowMap")),
      shadowTexel(shader.Uniform("shadowTexel")),
      lightViewProjection(shader.Uniform("lightViewProjection")) {}

MeshDrawer::MeshDrawer()
    : depthProgram_("shadow", kDepthVertexSource, kDepthFragmentSource),
      depthModelViewProjection_(depthProgram_.Uniform("modelViewProjection")) {}

MeshDrawer::~MeshDrawer() {
  for (auto& [key, gpu] : meshes_) Release(gpu);
  if (passInstances_) glDeleteBuffers(1, &passInstances_);
  if (nearestTexel_) glDeleteSamplers(1, &nearestTexel_);
}

void MeshDrawer::UploadPassInstances(const std::vector<float>& instances) {
  if (instances.empty()) return;
  if (!passInstances_) glGenBuffers(1, &passInstances_);
  // New storage each pass: the driver may still be drawing from the last pass's.
  glBindBuffer(GL_ARRAY_BUFFER, passInstances_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(float)), instances.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

namespace {
void PointInstanceAttributes(unsigned buffer, size_t firstByte) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  for (int column = 0; column < 4; ++column)
    glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                          reinterpret_cast<void*>(firstByte + column * 4 * sizeof(float)));
}
}  // namespace

int MeshDrawer::BindInstances(GpuMesh& gpu, const DrawItem& item) {
  glBindVertexArray(gpu.vertexArray);
  if (item.firstInstance >= 0 && passInstances_) {
    PointInstanceAttributes(passInstances_, static_cast<size_t>(item.firstInstance) * 16 * sizeof(float));
    gpu.pointsAtPass = true;
    return item.instanceCount;
  }
  if (item.firstInstance >= 0) return 0;
  if (gpu.pointsAtPass) {
    PointInstanceAttributes(gpu.buffers[2], 0);
    gpu.pointsAtPass = false;
  }
  return std::min(item.instanceCount, gpu.instanceCount);
}

void MeshDrawer::Release(GpuMesh& gpu) {
  glDeleteBuffers(3, gpu.buffers);
  glDeleteVertexArrays(1, &gpu.vertexArray);
}

void MeshDrawer::ForgetGone() {
  ++pass_;
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired() || pass_ - it->second.lastPass > kIdlePasses) {
      Release(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

void MeshDrawer::BeginShadows(const Matrix4x4& lightViewProjection, const std::vector<float>& instances) {
  ForgetGone();
  UploadPassInstances(instances);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  // Pushed back by its slope, so that lit faces do not shadow themselves in stripes.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(depthProgram_.id());
  lightViewProjection_ = lightViewProjection;
}

void MeshDrawer::DrawShadow(const DrawItem& item) {
  if (!item.mesh || !item.castsShadow || !depthProgram_.valid()) return;
  GpuMesh* gpu = Upload(item);
  if (!gpu || gpu->indexCount == 0) return;
  const int instances = BindInstances(*gpu, item);
  if (instances <= 0) return;
  SetMatrix(depthModelViewProjection_, lightViewProjection_ * item.world);
  glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr, instances);
  stats_.drawCalls += 1;
  stats_.triangles += static_cast<long long>(gpu->indexCount / 3) * instances;
}

void MeshDrawer::Begin(const Lighting& lighting, const std::vector<float>& instances) {
  glDisable(GL_POLYGON_OFFSET_FILL);
  ForgetGone();
  UploadPassInstances(instances);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  lighting_ = lighting;
  lighting_.shadows = lighting.shadows && lighting.shadowMap;
  ++lightingVersion_;
  current_ = nullptr;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, lighting_.shadows ? lighting_.shadowMap : 0);
  glActiveTexture(GL_TEXTURE0);
  if (!lighting_.smoothPictures && !nearestTexel_) {
    glGenSamplers(1, &nearestTexel_);
    glSamplerParameteri(nearestTexel_, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(nearestTexel_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(nearestTexel_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(nearestTexel_, GL_TEXTURE_WRAP_T, GL_REPEAT);
  }
  // Otherwise each picture's own filtering.
  glBindSampler(0, lighting_.smoothPictures ? 0 : nearestTexel_);
}

MeshDrawer::Program* MeshDrawer::Use(unsigned features) {
  std::unique_ptr<Program>& slot = programs_[features];
  if (!slot) slot = std::make_unique<Program>(features);
  Program* program = slot.get();
  if (!program->shader.valid()) return nullptr;
  if (program != current_) {
    glUseProgram(program->shader.id());
    current_ = program;
  }
  if (program->lightingVersion == lightingVersion_) return program;
  program->lightingVersion = lightingVersion_;
  const Lighting& l = lighting_;
  SetMatrix(program->viewProjection, l.viewProjection);
  const Vector3 sun = l.towardsSun.normalized();
  glUniform3f(program->towardsSun, sun.x, sun.y, sun.z);
  SetColor3(program->sunColor, l.sunColor);
  SetColor3(program->ambientSky, l.ambientSky);
  SetColor3(program->ambientGround, l.ambientGround);
  glUniform3f(program->cameraPosition, l.cameraPosition.x, l.cameraPosition.y, l.cameraPosition.z);
  SetColor3(program->fogColor, l.fogColor);
  glUniform1f(program->fogDensity, l.fogDensity);
  glUniform1f(program->shadowTexel, 1.0f / static_cast<float>(std::max(l.shadowMapSize, 1)));
  SetMatrix(program->lightViewProjection, l.lightViewProjection);
  glUniform1i(program->picture, 0);
  glUniform1i(program->shadowMap, 1);
  return program;
}

MeshDrawer::GpuMesh* MeshDrawer::Upload(const DrawItem& item) {
  const std::shared_ptr<const Mesh>& mesh = item.mesh;
  if (auto it = meshes_.find(mesh.get()); it != meshes_.end()) {
    // The same address may be a new mesh after the old one was freed.
    if (it->second.source.lock() == mesh && it->second.placements == item.placements) {
      it->second.lastPass = pass_;
      return &it->second;
    }
    Release(it->second);
    meshes_.erase(it);
  }
  if (!mesh->IsValid()) {
    Log::Error("MeshDrawer: a mesh of {} vertices with broken normals or indices is not drawn", mesh->positions.size());
    return nullptr;
  }
  GpuMesh gpu;
  gpu.source = mesh;
  gpu.lastPass = pass_;
  gpu.placements = item.placements;
  gpu.indexCount = static_cast<int>(mesh->indices.size());
  std::vector<float> vertices;
  vertices.reserve(mesh->positions.size() * 8);
  const bool textured = !mesh->uvs.empty();
  for (size_t i = 0; i < mesh->positions.size(); ++i) {
    const Vector3 p = mesh->positions[i], n = mesh->normals[i];
    const Vector2 uv = textured ? mesh->uvs[i] : Vector2{};
    vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
  }
  for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
    const Vector3& a = mesh->positions[mesh->indices[i]];
    const Vector3& b = mesh->positions[mesh->indices[i + 1]];
    const Vector3& c = mesh->positions[mesh->indices[i + 2]];
    gpu.longestEdge = std::max({gpu.longestEdge, (b - a).sqrMagnitude(), (c - b).sqrMagnitude(), (a - c).sqrMagnitude()});
  }
  gpu.longestEdge = std::sqrt(gpu.longestEdge);
  const std::optional<std::vector<int>> wound = ClosedOutwardWinding(*mesh);
  const std::vector<int>& source = wound ? *wound : mesh->indices;
  std::vector<unsigned> indices(source.begin(), source.end());
  // Columns of each placement's matrix, GL's order.
  std::vector<float> instances;
  auto addInstance = [&instances](const Matrix4x4& m) {
    for (int column = 0; column < 4; ++column)
      for (int row = 0; row < 4; ++row) instances.push_back(m(row, column));
  };
  int kept = 0, mirrored = 0;
  auto place = [&](const Matrix4x4& m) {
    addInstance(m);
    ++(m.determinant() < 0 ? mirrored : kept);
  };
  if (item.placements) {
    for (const Placement& placement : *item.placements) place(placement.matrix());
  } else {
    place(Matrix4x4::identity);
  }
  gpu.closed = wound.has_value() && (kept == 0 || mirrored == 0);
  gpu.placementsMirror = mirrored > 0;
  gpu.instanceCount = static_cast<int>(instances.size() / 16);

  glGenVertexArrays(1, &gpu.vertexArray);
  glBindVertexArray(gpu.vertexArray);
  glGenBuffers(3, gpu.buffers);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)), indices.data(),
               GL_STATIC_DRAW);
  constexpr GLsizei kStride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(6 * sizeof(float)));
  glBindBuffer(GL_ARRAY_BUFFER, gpu.buffers[2]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(float)), instances.data(), GL_STATIC_DRAW);
  for (int column = 0; column < 4; ++column) {
    glEnableVertexAttribArray(3 + column);
    glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                          reinterpret_cast<void*>(column * 4 * sizeof(float)));
    glVertexAttribDivisor(3 + column, 1);
  }
  glBindVertexArray(0);
  return &(meshes_[mesh.get()] = gpu);
}

void MeshDrawer::Draw(const DrawItem& item) {
  if (!item.mesh) return;
  GpuMesh* gpu = Upload(item);
  if (!gpu || gpu->indexCount == 0) return;
  const bool textured = item.texture && !item.mesh->uvs.empty();
  const bool glossy = item.gloss > 0.0f && lighting_.highlights;
  unsigned features = (textured ? kTextured : 0u) | (glossy || PixelHaze(*gpu, item.world) ? kPixelHaze : 0u) |
                      (glossy ? kGlossy : 0u);
  if (lighting_.shadows && item.receivesShadow) features |= lighting_.softShadows ? kShadowed | kSoftShadows : kShadowed;
  Program* program = Use(features);
  if (!program) return;
  const Color c = item.mesh->color * item.color;
  if (c.a < 1.0f) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  glUniform4f(program->color, c.r, c.g, c.b, c.a);
  glUniform1f(program->emission, item.emission);
  glUniform1f(program->gloss, item.gloss);
  if (textured) glBindTexture(GL_TEXTURE_2D, item.texture);
  SetCulling(*gpu, item.world);
  SetMatrix(program->model, item.world);
  const int instances = BindInstances(*gpu, item);
  if (instances <= 0) return;
  glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr, instances);
  stats_.drawCalls += 1;
  stats_.triangles += static_cast<long long>(gpu->indexCount / 3) * instances;
}

bool MeshDrawer::PixelHaze(const GpuMesh& gpu, const Matrix4x4& world) const {
  // Across a triangle the haze blended from its corners is off by at most about its side times the
  // density: under a twentieth, it is worked out at the corners.
  constexpr float kLargestCornerHazeError = 0.05f;
  const Vector3 x{world(0, 0), world(1, 0), world(2, 0)}, y{world(0, 1), world(1, 1), world(2, 1)},
      z{world(0, 2), world(1, 2), world(2, 2)};
  const float scale = std::max({x.magnitude(), y.magnitude(), z.magnitude()});
  return gpu.longestEdge * scale * lighting_.fogDensity > kLargestCornerHazeError;
}

void MeshDrawer::SetCulling(const GpuMesh& gpu, const Matrix4x4& world) {
  if (!gpu.closed) {
    glDisable(GL_CULL_FACE);
    return;
  }
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The view turns the world's handedness (x right, y up, z forward on the screen), so the faces wound
  // counter-clockwise from outside turn clockwise on it; a mirroring placement turns them back.
  glFrontFace((world.determinant() < 0) != gpu.placementsMirror ? GL_CCW : GL_CW);
}

void MeshDrawer::End() {
  current_ = nullptr;
  glBindSampler(0, 0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace engine
