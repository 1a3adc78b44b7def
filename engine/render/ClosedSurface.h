#pragma once
// Whether a mesh is a closed surface (every edge shared by exactly two of its triangles), and its
// triangles wound the same way, counter-clockwise seen from the side its normals face. A closed mesh
// seen from outside hides its back faces behind its front ones, so the renderer may skip them: a
// software renderer otherwise rasterises and often shades both sides. Edges are matched by corner
// positions (flat-shaded meshes repeat their corners per face).
#include "engine/render/Mesh.h"

#include <optional>
#include <vector>

namespace engine {

// The mesh's indices wound by its normals when it is closed with its normals facing out; nothing when
// it is open, inside out, when its normals disagree about which side is out, or when it is too large
// to be worth the look (over maxTriangles).
std::optional<std::vector<int>> ClosedOutwardWinding(const Mesh& mesh, int maxTriangles = 20000);

}  // namespace engine
