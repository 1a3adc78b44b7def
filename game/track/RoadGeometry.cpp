/*
 * Derives collision shapes from the wall nodes of a ring's interfaces. Section i runs from
 * interface i - 1 to interface i, with indices wrapping, so section 0 closes the ring. The surface
 * and the wall sheet both come from Strip, which is handed a function that picks two points per
 * interface, while the box version works section by section on its own.
 */
#include "game/track/RoadGeometry.h"

#include "game/track/RaceTrackManager.h"

#include <algorithm>
#include <array>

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
  // The double modulo also maps negative starts into the ring: with n = 10, first = -1 becomes 9.
  first = ((first % n) + n) % n;
  mesh.vertices.reserve(2 * (count + 1));
  // Starting at -1 adds the interface before the first section, so count sections get count + 1
  // point pairs. For the whole ring the first and last pair are the same interface, stored twice,
  // which closes the strip without wrapping the indices.
  for (int s = -1; s < count; ++s) {
    int i = ((first + s) % n + n) % n;
    auto [a, b] = edges(*track.GetInterface(i));
    mesh.vertices.push_back(a);
    mesh.vertices.push_back(b);
  }
  mesh.indices.reserve(6 * count);
  for (int s = 0; s < count; ++s) {
    int a0 = 2 * s, a1 = 2 * s + 1, b0 = 2 * s + 2, b1 = 2 * s + 3;
    // Section 0 gives 0, 2, 3, 0, 3, 1. With left and right points on a level road, this order
    // makes both triangles' cross products point up; swapping the points of a pair would turn them
    // over.
    mesh.indices.insert(mesh.indices.end(), {a0, b0, b1, a0, b1, a1});
  }
  return mesh;
}

// The barrier's cross-section at one interface, road side first: face foot, face top, back top, back
// foot.
std::array<Vector3, 4> WallProfile(const RaceTrackManager_TrackInterface& it, bool left, float height, float below,
                                   float thickness) {
  const Vector3& edge = left ? it.leftWallNode() : it.rightWallNode();
  const Vector3& other = left ? it.rightWallNode() : it.leftWallNode();
  Vector3 out = edge - other;
  // Flattened so that the barrier's thickness stays horizontal on a banked road, where the two
  // edges differ in height.
  out.y = 0.0f;
  out = out.normalized() * thickness;
  return {edge - Vector3::up * below, edge + Vector3::up * height, edge + out + Vector3::up * height,
          edge + out - Vector3::up * below};
}

}  // namespace

TriangleMesh RoadSurfaceMesh(const RaceTrackManager& track) { return RoadSurfaceMesh(track, 0, track.GetInterfaceCount()); }

TriangleMesh RoadSurfaceMesh(const RaceTrackManager& track, int first, int count) {
  return Strip(track, first, count, [](const RaceTrackManager_TrackInterface& it) {
    return std::pair{it.leftWallNode(), it.rightWallNode()};
  });
}

TriangleMesh WallMesh(const RaceTrackManager& track, bool left, float height, float below, float thickness) {
  return WallMesh(track, left, 0, track.GetInterfaceCount(), height, below, thickness);
}

TriangleMesh WallMesh(const RaceTrackManager& track, bool left, int first, int count, float height, float below,
                      float thickness) {
  // Three strips join consecutive cross-sections: the face, the top and the back.
  auto profile = [&](const RaceTrackManager_TrackInterface& it) { return WallProfile(it, left, height, below, thickness); };
  TriangleMesh mesh;
  // Side k joins profile points k and k + 1: 0 is the face, 1 the top, 2 the back. The underside
  // stays open.
  for (int side = 0; side < 3; ++side) {
    TriangleMesh strip = Strip(track, first, count, [&](const RaceTrackManager_TrackInterface& it) {
      const auto p = profile(it);
      return std::pair{p[static_cast<std::size_t>(side)], p[static_cast<std::size_t>(side) + 1]};
    });
    // Each strip numbers its vertices from 0, so its indices are shifted past those already in the
    // mesh.
    const int offset = static_cast<int>(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), strip.vertices.begin(), strip.vertices.end());
    for (int index : strip.indices) mesh.indices.push_back(index + offset);
  }
  return mesh;
}

std::vector<WallBox> WallBoxes(const RaceTrackManager& track, bool left, float height, float below, float thickness,
                               float overlap) {
  std::vector<WallBox> boxes;
  const int n = track.GetInterfaceCount();
  if (n < 2) return boxes;
  boxes.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const RaceTrackManager_TrackInterface& from = *track.GetInterface((i + n - 1) % n);
    const RaceTrackManager_TrackInterface& to = *track.GetInterface(i);
    const Vector3 a = left ? from.leftWallNode() : from.rightWallNode();
    const Vector3 b = left ? to.leftWallNode() : to.rightWallNode();
    const Vector3 along = b - a;
    const float length = along.magnitude();
    // A section with no length has no direction to divide out or face along, so it gets no box and
    // the result can hold fewer than n.
    if (length <= 1e-4f) continue;
    // Away from the road: across the section, on the wall's side.
    const Vector3 other = left ? from.rightWallNode() : from.leftWallNode();
    Vector3 out = Vector3::Cross(Vector3::up, along).normalized();
    // The cross product points to the same side for both walls, so it is flipped where it faces
    // the opposite edge.
    if (Vector3::Dot(out, a - other) < 0.0f) out = out * -1.0f;
    const Quaternion rotation = Quaternion::LookRotation(along / length, Vector3::up);
    const Vector3 up = rotation * Vector3::up;
    // With the default sizes the centre lies 1.25 above the wall line and the box is 3.5 high, so
    // it spans 0.5 below to 3 above. The offset uses the box's own up, which tilts with the slope.
    const Vector3 center = (a + b) * 0.5f + out * (thickness * 0.5f) + up * ((height - below) * 0.5f);
    boxes.push_back({center, rotation, Vector3(thickness, height + below, length + 2.0f * overlap)});
  }
  return boxes;
}

}  // namespace game
