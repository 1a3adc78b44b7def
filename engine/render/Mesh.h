#pragma once
// Triangles to draw, as plain data: positions, one normal per vertex, optional picture coordinates, three
// indices per triangle and one colour for the whole mesh (the material tints it). Built once and shared
// by reference.
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <memory>
#include <optional>
#include <vector>

namespace engine {

struct Mesh {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;  // as many as positions
  std::vector<Vector2> uvs;      // none, or as many as positions (picture coordinates, repeating)
  std::vector<int> indices;      // three per triangle
  Color color = Color::white;

  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
  // Same number of normals (and of picture coordinates, if any) as positions, whole triangles, every
  // index in range.
  bool IsValid() const;

  // A cube of side 1 centred on the origin, a face normal per corner.
  static std::shared_ptr<const Mesh> Box();
  // Flat-shaded triangles from a vertex and index list (such as a collider's mesh): each triangle gets
  // its own three corners with its face normal. Out-of-range indices or a count not divisible by 3 are
  // refused (logged) and give nothing.
  static std::optional<Mesh> FromTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                                           Color color = Color::white);
};

}  // namespace engine
