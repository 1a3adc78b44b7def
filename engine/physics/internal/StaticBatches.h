#pragma once
// The static solid boxes and spheres (a track's barriers come in thousands) as the children of a few
// static compounds, one per scene, layer and friction, instead of a simulation object each. The
// simulation walks all of its objects several times a step (bounds, activation, kinematic state) and
// its broadphase kept every static object among the moving ones, re-testing neighbouring barrier
// boxes against each other every step; a compound's own tree answers a car's, a ray's or a trigger's
// question about the few children near it instead.
//
// A child's index in its compound is its collider's place in the batch's `parts`; contacts and casts
// report it, so each child still stands for its own collider.
#include "engine/physics/internal/InternalOnly.h"

#include "engine/physics/internal/PhysicsInternals.h"

#include <memory>
#include <vector>

namespace engine {

class Scene;

struct StaticBatch {
  const Scene* scene = nullptr;
  int layer = 0;
  float friction = 0.0f;
  btCompoundShape compound{true, 0};
  btCollisionObject object;
  SimObject sim;
  std::vector<ColliderProxy*> parts;  // in child order
  bool inWorld = false;
  bool partsChanged = false;   // its compound's tree is to be built again
  bool boundsChanged = false;  // its bounds are to be worked out again
};

class StaticBatches {
 public:
  // The collider may join a batch: static, solid, a box or a sphere.
  static bool Batchable(const ColliderProxy& proxy);

  // Adds the proxy's shape (built) in its collider's present frame; the batch's object enters the
  // simulation with its first part.
  void Add(ColliderProxy& proxy, btCollisionWorld& world);
  // Takes the proxy out of its batch; an emptied batch leaves the simulation.
  void Remove(ColliderProxy& proxy, btCollisionWorld& world);
  // The part's frame, and a new one for it (its collider moved).
  const btTransform& FrameOf(const ColliderProxy& proxy) const;
  void Move(ColliderProxy& proxy, const btTransform& frame);
  // Brings the bounds of batches changed since the last call up to date in the broadphase; after a
  // change of the collision matrix (`refresh`), every batch's pairs are found again.
  void Settle(btCollisionWorld& world, bool refresh);

 private:
  StaticBatch& BatchFor(const ColliderProxy& proxy);

  std::vector<std::unique_ptr<StaticBatch>> batches_;  // in the order they were first needed
};

}  // namespace engine
