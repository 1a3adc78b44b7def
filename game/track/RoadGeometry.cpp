#include "game/track/RoadGeometry.h"

#include "game/track/RaceTrackManager.h"

#include <algorithm>

namespace game {

namespace {

// A strip of two triangles per section between two lines of points taken at each interface: for
// section i, the points of interfaces i - 1 and i.
template <typename Edges>
TriangleMesh Strip(const RaceTrackManager& track, int first, int count, Edges edges) {
  TriangleMesh mesh;
  const int n = track.GetInterfaceCount();
  if (n < 2) return mesh;
  count = std::clamp(count, 0, n);
  first = ((first % n) + n) % n;
  mesh.vertices.reserve(2 * (count + 1));
  for (int s = -1; s < count; ++s) {
    int i = ((first + s) % n + n) % n;
    auto [a, b] = edges(*track.GetInterface(i));
    mesh.vertices.push_back(a);
    mesh.vertices.push_back(b);
  }
  mesh.indices.reserve(6 * count);
  for (int s = 0; s < count; ++s) {
    int a0 = 2 * s, a1 = 2 * s + 1, b0 = 2 * s + 2, b1 = 2 * s + 3;
    mesh.indices.insert(mesh.indices.end(), {a0, b0, b1, a0, b1, a1});
  }
  return mesh;
}

}  // namespace

TriangleMesh RoadSurfaceMesh(const RaceTrackManager& track) { return RoadSurfaceMesh(track, 0, track.GetInterfaceCount()); }

TriangleMesh RoadSurfaceMesh(const RaceTrackManager& track, int first, int count) {
  return Strip(track, first, count, [](const RaceTrackManager_TrackInterface& it) {
    return std::pair{it.leftWallNode(), it.rightWallNode()};
  });
}

TriangleMesh WallMesh(const RaceTrackManager& track, bool left, float height, float below) {
  return WallMesh(track, left, 0, track.GetInterfaceCount(), height, below);
}

TriangleMesh WallMesh(const RaceTrackManager& track, bool left, int first, int count, float height, float below) {
  return Strip(track, first, count, [&](const RaceTrackManager_TrackInterface& it) {
    const Vector3& edge = left ? it.leftWallNode() : it.rightWallNode();
    return std::pair{edge - Vector3::up * below, edge + Vector3::up * height};
  });
}

}  // namespace game
