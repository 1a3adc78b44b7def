#include "engine/window/MeshDrawer.h"

#include "engine/log/Log.h"
#include "engine/window/Gl.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
// Instance matrices ride in attributes 3..6 (one column each).
const char* kVertexSource = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in mat4 instance;
uniform mat4 viewProjection;
uniform mat4 model;
out vec3 worldPosition;
out vec3 worldNormal;
out vec2 pictureUv;
void main() {
  mat4 world = model * instance;
  vec4 p = world * vec4(position, 1.0);
  worldPosition = p.xyz;
  worldNormal = mat3(world) * normal;
  pictureUv = uv;
  gl_Position = viewProjection * p;
}
)";

// Normals are turned towards the eye: meshes built from colliders are wound either way, and a thin
// sheet is lit on whichever side is seen.
const char* kFragmentSource = R"(#version 330 core
in vec3 worldPosition;
in vec3 worldNormal;
in vec2 pictureUv;
uniform vec4 color;
uniform float emission;
uniform float gloss;
uniform bool textured;
uniform sampler2D picture;
uniform vec3 towardsSun;
uniform vec3 sunColor;
uniform vec3 ambientSky;
uniform vec3 ambientGround;
uniform vec3 cameraPosition;
uniform vec3 fogColor;
uniform float fogDensity;
uniform bool shadows;
uniform bool softShadows;
uniform sampler2DShadow shadowMap;
uniform float shadowTexel;
uniform mat4 lightViewProjection;
out vec4 fragColor;

// Looked up a little off the surface along its normal, so that a face never shadows itself.
float Sunlit(vec3 n) {
  if (!shadows) return 1.0;
  vec4 lightClip = lightViewProjection * vec4(worldPosition + n * 0.06, 1.0);
  vec3 p = lightClip.xyz / lightClip.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  if (!softShadows) return texture(shadowMap, p);
  float sum = 0.0;
  for (int i = -1; i <= 1; i += 2)
    for (int j = -1; j <= 1; j += 2) sum += texture(shadowMap, vec3(p.xy + vec2(i, j) * shadowTexel * 0.7, p.z));
  return sum * 0.25;
}

void main() {
  vec3 n = normalize(worldNormal);
  vec3 toEye = cameraPosition - worldPosition;
  float distance = length(toEye);
  vec3 v = toEye / max(distance, 1e-4);
  if (dot(n, v) < 0.0) n = -n;
  vec4 base = color;
  if (textured) base *= texture(picture, pictureUv);
  float direct = max(dot(n, towardsSun), 0.0);
  if (direct > 0.0) direct *= Sunlit(n);
  vec3 ambient = mix(ambientGround, ambientSky, n.y * 0.5 + 0.5);
  vec3 halfway = normalize(towardsSun + v);
  float highlight = gloss * pow(max(dot(n, halfway), 0.0), 24.0 + 96.0 * gloss) * (direct > 0.0 ? 1.0 : 0.0);
  vec3 lit = base.rgb * (ambient + sunColor * direct) + sunColor * highlight * 0.6;
  lit = mix(lit, base.rgb, emission);
  float haze = 1.0 - exp(-distance * fogDensity);
  fragColor = vec4(mix(lit, fogColor, haze), base.a);
}
)";

const char* kDepthVertexSource = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 3) in mat4 instance;
uniform mat4 viewProjection;
uniform mat4 model;
void main() { gl_Position = viewProjection * model * instance * vec4(position, 1.0); }
)";

const char* kDepthFragmentSource = R"(#version 330 core
void main() {}
)";

void SetMatrix(int location, const Matrix4x4& m) {
  // Rows in memory, so GL is asked to transpose into its column order.
  glUniformMatrix4fv(location, 1, GL_TRUE, &m.m[0][0]);
}

void SetColor3(int location, const Color& c) { glUniform3f(location, c.r, c.g, c.b); }
}  // namespace

MeshDrawer::MeshDrawer()
    : program_("mesh", kVertexSource, kFragmentSource), depthProgram_("shadow", kDepthVertexSource, kDepthFragmentSource) {
  const ShaderProgram& p = program_;
  u_ = {p.Uniform("viewProjection"), p.Uniform("model"),        p.Uniform("color"),          p.Uniform("emission"),
        p.Uniform("gloss"),          p.Uniform("textured"),     p.Uniform("picture"),        p.Uniform("towardsSun"),
        p.Uniform("sunColor"),       p.Uniform("ambientSky"),   p.Uniform("ambientGround"),  p.Uniform("cameraPosition"),
        p.Uniform("fogColor"),       p.Uniform("fogDensity"),   p.Uniform("shadows"),        p.Uniform("softShadows"),
        p.Uniform("shadowMap"),      p.Uniform("shadowTexel"),  p.Uniform("lightViewProjection")};
  depthViewProjection_ = depthProgram_.Uniform("viewProjection");
  depthModel_ = depthProgram_.Uniform("model");
}

MeshDrawer::~MeshDrawer() {
  for (auto& [key, gpu] : meshes_) Release(gpu);
}

void MeshDrawer::Release(GpuMesh& gpu) {
  glDeleteBuffers(3, gpu.buffers);
  glDeleteVertexArrays(1, &gpu.vertexArray);
}

void MeshDrawer::ForgetGone() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      Release(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

void MeshDrawer::BeginShadows(const Matrix4x4& lightViewProjection) {
  ForgetGone();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  // Pushed back by its slope, so that lit faces do not shadow themselves in stripes.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(depthProgram_.id());
  SetMatrix(depthViewProjection_, lightViewProjection);
}

void MeshDrawer::DrawShadow(const DrawItem& item) {
  if (!item.mesh || !item.castsShadow || !depthProgram_.valid()) return;
  const GpuMesh* gpu = Upload(item);
  if (!gpu || gpu->indexCount == 0) return;
  const int instances = std::min(item.instanceCount, gpu->instanceCount);
  if (instances <= 0) return;
  SetMatrix(depthModel_, item.world);
  glBindVertexArray(gpu->vertexArray);
  glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr, instances);
  stats_.drawCalls += 1;
  stats_.triangles += static_cast<long long>(gpu->indexCount / 3) * instances;
}

void MeshDrawer::Begin(const Lighting& lighting) {
  glDisable(GL_POLYGON_OFFSET_FILL);
  ForgetGone();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(program_.id());
  SetMatrix(u_.viewProjection, lighting.viewProjection);
  const Vector3 sun = lighting.towardsSun.normalized();
  glUniform3f(u_.towardsSun, sun.x, sun.y, sun.z);
  SetColor3(u_.sunColor, lighting.sunColor);
  SetColor3(u_.ambientSky, lighting.ambientSky);
  SetColor3(u_.ambientGround, lighting.ambientGround);
  glUniform3f(u_.cameraPosition, lighting.cameraPosition.x, lighting.cameraPosition.y, lighting.cameraPosition.z);
  SetColor3(u_.fogColor, lighting.fogColor);
  glUniform1f(u_.fogDensity, lighting.fogDensity);
  glUniform1i(u_.shadows, lighting.shadows && lighting.shadowMap ? 1 : 0);
  glUniform1i(u_.softShadows, lighting.softShadows ? 1 : 0);
  glUniform1f(u_.shadowTexel, 1.0f / static_cast<float>(std::max(lighting.shadowMapSize, 1)));
  SetMatrix(u_.lightViewProjection, lighting.lightViewProjection);
  glUniform1i(u_.picture, 0);
  glUniform1i(u_.shadowMap, 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, lighting.shadows ? lighting.shadowMap : 0);
  glActiveTexture(GL_TEXTURE0);
}

const MeshDrawer::GpuMesh* MeshDrawer::Upload(const DrawItem& item) {
  const std::shared_ptr<const Mesh>& mesh = item.mesh;
  if (auto it = meshes_.find(mesh.get()); it != meshes_.end()) {
    // The same address may be a new mesh after the old one was freed.
    if (it->second.source.lock() == mesh && it->second.placements == item.placements) return &it->second;
    Release(it->second);
    meshes_.erase(it);
  }
  if (!mesh->IsValid()) {
    Log::Error("MeshDrawer: a mesh of {} vertices with broken normals or indices is not drawn", mesh->positions.size());
    return nullptr;
  }
  GpuMesh gpu;
  gpu.source = mesh;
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
  std::vector<unsigned> indices(mesh->indices.begin(), mesh->indices.end());
  // Columns of each placement's matrix, GL's order.
  std::vector<float> instances;
  auto addInstance = [&instances](const Matrix4x4& m) {
    for (int column = 0; column < 4; ++column)
      for (int row = 0; row < 4; ++row) instances.push_back(m(row, column));
  };
  if (item.placements) {
    for (const Placement& placement : *item.placements) addInstance(placement.matrix());
  } else {
    addInstance(Matrix4x4::identity);
  }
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
  if (!item.mesh || !program_.valid()) return;
  const GpuMesh* gpu = Upload(item);
  if (!gpu || gpu->indexCount == 0) return;
  const int instances = std::min(item.instanceCount, gpu->instanceCount);
  if (instances <= 0) return;
  const Color c = item.mesh->color * item.color;
  if (c.a < 1.0f) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  glUniform4f(u_.color, c.r, c.g, c.b, c.a);
  glUniform1f(u_.emission, item.emission);
  glUniform1f(u_.gloss, item.gloss);
  const bool textured = item.texture && !item.mesh->uvs.empty();
  glUniform1i(u_.textured, textured ? 1 : 0);
  glBindTexture(GL_TEXTURE_2D, textured ? item.texture : 0);
  SetMatrix(u_.model, item.world);
  glBindVertexArray(gpu->vertexArray);
  glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr, instances);
  stats_.drawCalls += 1;
  stats_.triangles += static_cast<long long>(gpu->indexCount / 3) * instances;
}

void MeshDrawer::End() {
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace engine
