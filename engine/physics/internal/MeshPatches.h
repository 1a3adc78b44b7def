#pragma once
// The triangles a RayNeighbourhood keeps: per patch, one mesh object's leaves of its tree whose boxes
// meet a box around the rays cast so far, in the tree's order.
#include "engine/physics/internal/InternalOnly.h"

#include "engine/physics/RayNeighbourhood.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

struct RayNeighbourhood::Patches {
  struct Patch {
    const btCollisionObject* object = nullptr;
    const btBvhTriangleMeshShape* mesh = nullptr;
    std::uint64_t generation = 0;
    btVector3 boxMin{0, 0, 0}, boxMax{0, 0, 0};  // in the mesh's frame
    std::vector<int> leaves;                      // node indices, in the tree's order
    long lastUse = 0;
  };
  std::array<Patch, 4> patches;
  long casts = 0;
  long gatherings = 0;

  // Casts the ray (world frame) against `object` as the simulation's own ray test does, into
  // `result`, when `object` is a mesh a patch can stand for; false (nothing done) for other objects.
  bool Cast(const btCollisionObject& object, const btVector3& fromWorld, const btVector3& toWorld,
            btCollisionWorld::RayResultCallback& result);

 private:
  Patch& PatchFor(const btCollisionObject& object, const btBvhTriangleMeshShape& mesh, btQuantizedBvh& tree,
                  const btVector3& rayMin, const btVector3& rayMax);
};

}  // namespace engine
