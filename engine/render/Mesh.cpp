/*
 * Makes triangle meshes whose faces share no corners, so that each face keeps its own flat normal.
 * Box builds its cube once and hands the same one to every caller. FromTriangles checks the whole
 * index list before it builds, and IsValid lets others check a mesh they filled themselves.
 */
#include "engine/render/Mesh.h"

#include "engine/log/Log.h"

namespace engine {

bool Mesh::IsValid() const {
  if (normals.size() != positions.size() || indices.size() % 3 != 0) return false;
  // No picture coordinates at all is valid: the mesh is simply untextured.
  if (!uvs.empty() && uvs.size() != positions.size()) return false;
  for (int index : indices)
    if (index < 0 || index >= static_cast<int>(positions.size())) return false;
  return true;
}

std::shared_ptr<const Mesh> Mesh::Box() {
  static const std::shared_ptr<const Mesh> box = [] {
    auto mesh = std::make_shared<Mesh>();
    // Each face: its normal and two axes along it, corners wound consistently around the normal.
    const Vector3 faces[6][3] = {
        {Vector3::right, Vector3::up, Vector3::forward},   {Vector3::left, Vector3::up, Vector3::back},
        {Vector3::up, Vector3::forward, Vector3::right},   {Vector3::down, Vector3::back, Vector3::right},
        {Vector3::forward, Vector3::up, Vector3::left},    {Vector3::back, Vector3::up, Vector3::right},
    };
    for (const auto& face : faces) {
      const Vector3 n = face[0], u = face[1], v = face[2];
      const int base = static_cast<int>(mesh->positions.size());
      // The corners run around the face so that Cross(u, v) gives n. For the right face the first
      // corner is (1, -1, -1) * 0.5 = (0.5, -0.5, -0.5).
      for (const auto& [su, sv] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}}) {
        mesh->positions.push_back((n + u * su + v * sv) * 0.5f);
        mesh->normals.push_back(n);
      }
      // Two triangles share the diagonal from corner 0 to corner 2; base skips the four corners of
      // each earlier face, so the third face starts at 8.
      for (int i : {0, 1, 2, 0, 2, 3}) mesh->indices.push_back(base + i);
    }
    return std::shared_ptr<const Mesh>(std::move(mesh));
  }();
  return box;
}

std::optional<Mesh> Mesh::FromTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                                        Color color) {
  if (indices.size() % 3 != 0) {
    Log::Error("Mesh: {} indices do not make whole triangles", indices.size());
    return std::nullopt;
  }
  for (int index : indices) {
    if (index < 0 || index >= static_cast<int>(vertices.size())) {
      Log::Error("Mesh: index {} is outside the {} vertices", index, vertices.size());
      return std::nullopt;
    }
  }
  Mesh mesh;
  mesh.color = color;
  mesh.positions.reserve(indices.size());
  mesh.normals.reserve(indices.size());
  mesh.indices.reserve(indices.size());
  // The checks above keep these lookups in range. An empty list passes them and gives an empty
  // mesh, not nothing.
  for (size_t i = 0; i < indices.size(); i += 3) {
    const Vector3 a = vertices[indices[i]], b = vertices[indices[i + 1]], c = vertices[indices[i + 2]];
    // Degenerate triangles get a zero normal; they cover no pixels anyway.
    const Vector3 normal = Vector3::Cross(b - a, c - a).normalized();
    for (const Vector3& corner : {a, b, c}) {
      mesh.indices.push_back(static_cast<int>(mesh.positions.size()));
      mesh.positions.push_back(corner);
      mesh.normals.push_back(normal);
    }
  }
  return mesh;
}

}  // namespace engine
