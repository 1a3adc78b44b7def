#pragma once
// Whether two simple shapes (boxes, spheres) overlap or touch, tested exactly in closed form. Trigger
// volumes only need a yes or no, so they skip the simulation's contact generation and persistent
// manifolds and use this instead. Only engine code includes this header.
#include <btBulletCollisionCommon.h>

namespace engine {

// A box or a sphere: the shapes SimpleShapesTouch answers for.
bool IsSimpleShape(const btCollisionShape* shape);

// The two shapes (each IsSimpleShape) in their world frames overlap or touch at the surface.
bool SimpleShapesTouch(const btCollisionShape& a, const btTransform& frameA, const btCollisionShape& b,
                       const btTransform& frameB);

}  // namespace engine
