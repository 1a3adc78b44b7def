#pragma once
// Casts and settings of the present Engine's physics (PhysicsWorld.h), for game code.
//
// Casts see the colliders of the layers in `layerMask` (all but "Ignore Raycast" by default) and skip
// trigger volumes unless `hitTriggers` is set. Directions need not be unit length; a zero direction or
// a distance <= 0 finds nothing. Without an Engine every cast finds nothing.
#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

#include <limits>

namespace engine {

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                      LayerMask layerMask = LayerMask::DefaultRaycastLayers(), bool hitTriggers = false);
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                      LayerMask layerMask = LayerMask::DefaultRaycastLayers(), bool hitTriggers = false);
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance = kInfinity, LayerMask layerMask = LayerMask::DefaultRaycastLayers(),
                         bool hitTriggers = false);

  static Vector3 gravity();
  static void SetGravity(const Vector3& gravity);
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  // Applies transform changes made since the last step before code that reads the simulation.
  static void SyncTransforms();
};

}  // namespace engine
