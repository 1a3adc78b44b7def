#pragma once
// The road a ring describes, as triangle meshes for the physics: the surface between the wall nodes of
// consecutive interfaces, and a wall along each edge. Vertices are in the track model's own frame (the
// ring's coordinates), so the meshes sit exactly where the model says the road is.
#include "engine/math/Quaternion.h"
#include "engine/physics/MeshCollider.h"

#include <vector>

namespace game {
using namespace engine;

class RaceTrackManager;

// Two triangles per section, from the left and right wall nodes of its two interfaces: the whole ring,
// or `count` sections from section `first` on (wrapping), for a streamed portion of a long road.
TriangleMesh RoadSurfaceMesh(const RaceTrackManager& track);
TriangleMesh RoadSurfaceMesh(const RaceTrackManager& track, int first, int count);
// A solid barrier along the left or right wall line: its face on the wall line from `below` under the
// wall nodes to `height` above them, a flat top, and a back face `thickness` further out. Higher than a
// car is tall and closed on top, so a car that hits it at a tight bend is turned back onto the road:
// it cannot climb a thin edge, rest on it, or slip through it. The whole ring or a run of sections as
// above.
inline constexpr float kWallHeight = 3.0f;
inline constexpr float kWallBelow = 0.5f;
inline constexpr float kWallThickness = 1.0f;
// The same barrier as solid boxes, one per section, for the physics. A box's flat faces push a car
// sliding along the wall out across the face, where the inner edges of a triangle sheet catch a car's
// nose and stop it dead or flip it. Each box runs along the section's wall line from one interface to
// the next, from `below` under the wall nodes to `height` above, `thickness` deep away from the road,
// and reaches `overlap` past each end so that the boxes of a bend close up without a gap.
struct WallBox {
  Vector3 center;
  Quaternion rotation;  // z along the wall, y up, x across
  Vector3 size;
};
inline constexpr float kWallOverlap = 0.25f;
std::vector<WallBox> WallBoxes(const RaceTrackManager& track, bool left, float height = kWallHeight,
                               float below = kWallBelow, float thickness = kWallThickness, float overlap = kWallOverlap);

TriangleMesh WallMesh(const RaceTrackManager& track, bool left, float height = kWallHeight, float below = kWallBelow,
                      float thickness = kWallThickness);
TriangleMesh WallMesh(const RaceTrackManager& track, bool left, int first, int count, float height = kWallHeight,
                      float below = kWallBelow, float thickness = kWallThickness);

}  // namespace game
