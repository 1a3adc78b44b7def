#pragma once
// Whether two simple shapes (boxes, spheres) overlap or touch, tested exactly in closed form. Trigger
// volumes only need a yes or no, so they skip the simulation's contact generation and persistent
// manifolds and use this instead; so do the parts of a body made of such shapes.
#include "engine/physics/internal/InternalOnly.h"

#include <btBulletCollisionCommon.h>

namespace engine {

// A box or a sphere: the shapes SimpleShapesTouch answers for.
bool IsSimpleShape(const btCollisionShape* shape);

// The two shapes (each IsSimpleShape) in their world frames overlap or touch at the surface.
bool SimpleShapesTouch(const btCollisionShape& a, const btTransform& frameA, const btCollisionShape& b,
                       const btTransform& frameB);

// An object whose shape the exact test answers: a box or sphere, or a body of such parts.
bool SimpleObject(const btCollisionObject* object);

// The radius of a sphere round a simple shape.
btScalar BoundingRadius(const btCollisionShape& shape);

// Two simple parts in their frames, each with the radius of a sphere round it: the bounding spheres
// first (most parts of a body lie far from a small trigger's edge), then the exact test.
bool PartsTouch(const btCollisionShape& a, const btTransform& frameA, btScalar radiusA, const btCollisionShape& b,
                const btTransform& frameB, btScalar radiusB);

// Each simple part of `object` with its world frame and child index (-1 for an object of one shape; a
// body's parts are its compound's children).
template <typename Visit>
void ForEachPart(const btCollisionObject* object, Visit&& visit) {
  const btCollisionShape* shape = object->getCollisionShape();
  const btTransform& frame = object->getWorldTransform();
  if (shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE) return;
  if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) {
    visit(*shape, frame, -1);
    return;
  }
  const auto* compound = static_cast<const btCompoundShape*>(shape);
  for (int i = 0; i < compound->getNumChildShapes(); ++i)
    visit(*compound->getChildShape(i), frame * compound->getChildTransform(i), i);
}

}  // namespace engine
