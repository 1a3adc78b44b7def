#include "engine/render/ClosedSurface.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>

namespace engine {

namespace {
// Corners within a tenth of a millimetre are the same corner.
constexpr float kWeld = 1e-4f;

using CornerKey = std::tuple<int64_t, int64_t, int64_t>;

CornerKey KeyOf(const Vector3& p) {
  return {std::llround(p.x / kWeld), std::llround(p.y / kWeld), std::llround(p.z / kWeld)};
}
}  // namespace

std::optional<std::vector<int>> ClosedOutwardWinding(const Mesh& mesh, int maxTriangles) {
  if (!mesh.IsValid() || mesh.indices.empty() || mesh.triangleCount() > maxTriangles) return std::nullopt;
  // One number per distinct corner position.
  std::map<CornerKey, int> corners;
  std::vector<int> cornerOf(mesh.positions.size());
  for (size_t i = 0; i < mesh.positions.size(); ++i)
    cornerOf[i] = corners.emplace(KeyOf(mesh.positions[i]), static_cast<int>(corners.size())).first->second;

  std::vector<int> wound = mesh.indices;
  // Each directed edge (from, to) of the wound triangles, counted.
  std::map<std::pair<int, int>, int> edges;
  for (size_t t = 0; t + 2 < wound.size(); t += 3) {
    int& a = wound[t];
    int& b = wound[t + 1];
    int& c = wound[t + 2];
    const Vector3 face = Vector3::Cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
    const Vector3 normal = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
    const float side = Vector3::Dot(face, normal);
    // A sliver with no area, or normals along its plane, says nothing about its sides.
    if (!(std::abs(side) > 0.0f)) return std::nullopt;
    if (side < 0) std::swap(b, c);
    const int ca = cornerOf[a], cb = cornerOf[b], cc = cornerOf[c];
    if (ca == cb || cb == cc || cc == ca) return std::nullopt;
    for (auto edge : {std::pair{ca, cb}, std::pair{cb, cc}, std::pair{cc, ca}}) ++edges[edge];
  }
  // Closed and consistently wound: every edge once each way.
  for (const auto& [edge, count] : edges) {
    if (count != 1) return std::nullopt;
    auto back = edges.find({edge.second, edge.first});
    if (back == edges.end() || back->second != 1) return std::nullopt;
  }
  // The normals face out of the space they enclose (its volume counts positive): an inside-out mesh,
  // such as one built from a collider wound the other way, may well be seen from outside.
  double volume = 0;
  for (size_t t = 0; t + 2 < wound.size(); t += 3)
    volume += Vector3::Dot(mesh.positions[wound[t]], Vector3::Cross(mesh.positions[wound[t + 1]], mesh.positions[wound[t + 2]]));
  if (!(volume > 0)) return std::nullopt;
  return wound;
}

}  // namespace engine
