#include "game/track/RoadGeometry.h"

#include "game/track/RaceTrackManager.h"

namespace game {

TriangleMesh RoadSurfaceMesh(const RaceTrackManager& track) {
  TriangleMesh mesh;
  const int n = track.GetInterfaceCount();
  if (n < 2) return mesh;
  mesh.vertices.reserve(2 * n);
  for (int i = 0; i < n; ++i) {
    mesh.vertices.push_back(track.GetInterface(i)->leftWallNode());
    mesh.vertices.push_back(track.GetInterface(i)->rightWallNode());
  }
  mesh.indices.reserve(6 * n);
  for (int i = 0; i < n; ++i) {
    int a = (i == 0 ? n : i) - 1;
    int aLeft = 2 * a, aRight = 2 * a + 1, bLeft = 2 * i, bRight = 2 * i + 1;
    mesh.indices.insert(mesh.indices.end(), {aLeft, bLeft, bRight, aLeft, bRight, aRight});
  }
  return mesh;
}

TriangleMesh WallMesh(const RaceTrackManager& track, bool left, float height, float below) {
  TriangleMesh mesh;
  const int n = track.GetInterfaceCount();
  if (n < 2) return mesh;
  mesh.vertices.reserve(2 * n);
  for (int i = 0; i < n; ++i) {
    const RaceTrackManager_TrackInterface& it = *track.GetInterface(i);
    const Vector3& edge = left ? it.leftWallNode() : it.rightWallNode();
    mesh.vertices.push_back(edge - Vector3::up * below);
    mesh.vertices.push_back(edge + Vector3::up * height);
  }
  mesh.indices.reserve(6 * n);
  for (int i = 0; i < n; ++i) {
    int a = (i == 0 ? n : i) - 1;
    int aLow = 2 * a, aHigh = 2 * a + 1, bLow = 2 * i, bHigh = 2 * i + 1;
    mesh.indices.insert(mesh.indices.end(), {aLow, bLow, bHigh, aLow, bHigh, aHigh});
  }
  return mesh;
}

}  // namespace game
