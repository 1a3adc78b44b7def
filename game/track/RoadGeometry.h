#pragma once
// The road a ring describes, as triangle meshes for the physics: the surface between the wall nodes of
// consecutive interfaces, and a wall along each edge. Vertices are in the track model's own frame (the
// ring's coordinates), so the meshes sit exactly where the model says the road is.
#include "engine/physics/MeshCollider.h"

namespace game {
using namespace engine;

class RaceTrackManager;

// Two triangles per section, from the left and right wall nodes of its two interfaces: the whole ring,
// or `count` sections from section `first` on (wrapping), for a streamed portion of a long road.
TriangleMesh RoadSurfaceMesh(const RaceTrackManager& track);
TriangleMesh RoadSurfaceMesh(const RaceTrackManager& track, int first, int count);
// A vertical strip along the left or right wall line, from `below` under the wall nodes to `height`
// above them; the whole ring or a run of sections as above.
TriangleMesh WallMesh(const RaceTrackManager& track, bool left, float height = 1.5f, float below = 0.5f);
TriangleMesh WallMesh(const RaceTrackManager& track, bool left, int first, int count, float height = 1.5f,
                      float below = 0.5f);

}  // namespace game
