#pragma once
// What a RayNeighbourhood keeps: per patch, the parts of one mesh or compound whose boxes meet a box
// around the rays cast so far, in the order its tree's ray walk reaches them.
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
    const btCollisionShape* shape = nullptr;
    std::uint64_t generation = 0;
    btVector3 boxMin{0, 0, 0}, boxMax{0, 0, 0};  // in the object's frame
    // A mesh: its tree's leaf nodes, by index. A compound: its children, with their boxes in its tree.
    // Both in the order the tree's own ray walk reaches them.
    std::vector<int> leaves;
    std::vector<btDbvtVolume> volumes;
    long lastUse = 0;
  };
  std::array<Patch, 4> patches;
  long casts = 0;
  long gatherings = 0;

  // Casts the ray (world frame) against `object` as the simulation's own ray test does, into
  // `result`, when `object` is a mesh or a compound a patch can stand for; false (nothing done) for
  // other objects.
  bool Cast(const btCollisionObject& object, const btVector3& fromWorld, const btVector3& toWorld,
            btCollisionWorld::RayResultCallback& result);

 private:
  bool CastMesh(const btCollisionObject& object, const btBvhTriangleMeshShape& mesh, const btVector3& fromWorld,
                const btVector3& toWorld, btCollisionWorld::RayResultCallback& result);
  bool CastCompound(const btCollisionObject& object, const btCompoundShape& compound, const btVector3& fromWorld,
                    const btVector3& toWorld, btCollisionWorld::RayResultCallback& result);
  // The patch holding the ray's box [rayMin, rayMax] for the object, found or gathered (`gather`
  // fills a patch's parts for its box).
  template <typename Gather>
  Patch& PatchFor(const btCollisionObject& object, const btCollisionShape& shape, const btVector3& rayMin,
                  const btVector3& rayMax, Gather gather);
};

}  // namespace engine
