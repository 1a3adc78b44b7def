#include "engine/window/MeshDrawer.h"

#include "engine/log/Log.h"
#include "engine/window/Gl.h"

#include <vector>

namespace engine {

namespace {
const char* kVertexSource = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 viewProjection;
uniform mat4 model;
out vec3 worldNormal;
void main() {
  worldNormal = mat3(transpose(inverse(model))) * normal;
  gl_Position = viewProjection * model * vec4(position, 1.0);
}
)";

// Lit from both sides: meshes built from colliders are wound either way.
const char* kFragmentSource = R"(#version 330 core
in vec3 worldNormal;
uniform vec4 color;
uniform vec3 towardsLight;
out vec4 fragColor;
void main() {
  float diffuse = abs(dot(normalize(worldNormal), towardsLight));
  fragColor = vec4(color.rgb * (0.35 + 0.65 * diffuse), color.a);
}
)";

void SetMatrix(int location, const Matrix4x4& m) {
  // Rows in memory, so GL is asked to transpose into its column order.
  glUniformMatrix4fv(location, 1, GL_TRUE, &m.m[0][0]);
}
}  // namespace

MeshDrawer::MeshDrawer()
    : program_("mesh", kVertexSource, kFragmentSource),
      viewProjectionLocation_(program_.Uniform("viewProjection")),
      modelLocation_(program_.Uniform("model")),
      colorLocation_(program_.Uniform("color")),
      lightLocation_(program_.Uniform("towardsLight")) {}

MeshDrawer::~MeshDrawer() {
  for (auto& [key, gpu] : meshes_) Release(gpu);
}

void MeshDrawer::Release(GpuMesh& gpu) {
  glDeleteBuffers(2, gpu.buffers);
  glDeleteVertexArrays(1, &gpu.vertexArray);
}

void MeshDrawer::Begin(const Matrix4x4& viewProjection, const Vector3& lightDirection) {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      Release(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(program_.id());
  SetMatrix(viewProjectionLocation_, viewProjection);
  const Vector3 towards = -lightDirection.normalized();
  glUniform3f(lightLocation_, towards.x, towards.y, towards.z);
}

const MeshDrawer::GpuMesh* MeshDrawer::Upload(const std::shared_ptr<const Mesh>& mesh) {
  if (auto it = meshes_.find(mesh.get()); it != meshes_.end()) {
    // The same address may be a new mesh after the old one was freed.
    if (it->second.source.lock() == mesh) return &it->second;
    Release(it->second);
    meshes_.erase(it);
  }
  if (!mesh->IsValid()) {
    Log::Error("MeshDrawer: a mesh of {} vertices with broken normals or indices is not drawn", mesh->positions.size());
    return nullptr;
  }
  GpuMesh gpu;
  gpu.source = mesh;
  gpu.indexCount = static_cast<int>(mesh->indices.size());
  std::vector<float> vertices;
  vertices.reserve(mesh->positions.size() * 6);
  for (size_t i = 0; i < mesh->positions.size(); ++i) {
    const Vector3 p = mesh->positions[i], n = mesh->normals[i];
    vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
  }
  std::vector<unsigned> indices(mesh->indices.begin(), mesh->indices.end());
  glGenVertexArrays(1, &gpu.vertexArray);
  glBindVertexArray(gpu.vertexArray);
  glGenBuffers(2, gpu.buffers);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)), indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  return &(meshes_[mesh.get()] = gpu);
}

void MeshDrawer::Draw(const std::shared_ptr<const Mesh>& mesh, const Matrix4x4& localToWorld, const Color& tint) {
  if (!mesh || !program_.valid()) return;
  const GpuMesh* gpu = Upload(mesh);
  if (!gpu || gpu->indexCount == 0) return;
  const Color c = mesh->color * tint;
  glUniform4f(colorLocation_, c.r, c.g, c.b, c.a);
  SetMatrix(modelLocation_, localToWorld);
  glBindVertexArray(gpu->vertexArray);
  glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
}

void MeshDrawer::End() {
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace engine
