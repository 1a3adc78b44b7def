/*
 * Answers yes or no on whether boxes and spheres meet, by comparing squared distances or
 * projections instead of making contact points. The type checks come first, because the tests cast
 * shapes without checking them again: SimpleObject vets a whole object, IsSimpleShape a single
 * shape. PartsTouch then rejects far pairs by their bounding spheres and hands the rest to
 * SimpleShapesTouch, which picks the test for the pair. Nothing is kept between calls, and
 * surfaces that just meet count as touching.
 */
#include "engine/physics/internal/TriggerOverlap.h"

#include <cmath>

namespace engine {
namespace {

btScalar SphereRadius(const btCollisionShape& shape) { return static_cast<const btSphereShape&>(shape).getRadius(); }
btVector3 HalfExtents(const btCollisionShape& shape) {
  // Bullet keeps a box's half extents with the collision margin taken off; this adds it back, so
  // the test sees the full box.
  return static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
}

bool SphereTouchesBox(const btVector3& centre, btScalar radius, const btTransform& box, const btVector3& half) {
  const btVector3 local = box.invXform(centre);
  // Clamping the centre to the box gives its nearest point, or the centre itself when inside
  // (distance 0). With half extents of 1, a centre at (1.3, 0, 0) gives (1, 0, 0): 0.09 squared,
  // touching for radius 0.5.
  const btVector3 nearest(btClamped(local.x(), -half.x(), half.x()), btClamped(local.y(), -half.y(), half.y()),
                          btClamped(local.z(), -half.z(), half.z()));
  return (local - nearest).length2() <= radius * radius;
}

// Separating axis test of two oriented boxes: the 3 + 3 face normals and the 9 edge cross products.
bool BoxesTouch(const btTransform& frameA, const btVector3& ha, const btTransform& frameB, const btVector3& hb) {
  const btMatrix3x3& a = frameA.getBasis();
  const btMatrix3x3& b = frameB.getBasis();
  // The offset between centres in A's axes, so A's face normals are plain coordinate axes below.
  const btVector3 t = a.transpose() * (frameB.getOrigin() - frameA.getOrigin());
  // B's centre inside A: every axis below shows overlap (the slack outweighs the rounding), so the
  // answer is known without them. A long volume round a car meets most boxes this way.
  if (std::fabs(t[0]) <= ha[0] && std::fabs(t[1]) <= ha[1] && std::fabs(t[2]) <= ha[2]) return true;
  const btMatrix3x3 r = a.transposeTimes(b);  // B's axes in A's frame
  // Near-parallel edges give near-zero cross products; the small slack keeps them from splitting.
  constexpr btScalar kSlack = 1e-6f;
  btScalar absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) absR[i][j] = std::fabs(r[i][j]) + kSlack;
  for (int i = 0; i < 3; ++i) {
    // B's reach along A's axis i; a gap on any one axis proves the boxes apart.
    const btScalar rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
    if (std::fabs(t[i]) > ha[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const btScalar ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
    if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + hb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    // The axis is A's edge i crossed with B's edge j. It has no component along either edge, so
    // only the other two extents of each box add reach.
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const btScalar ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
      const btScalar rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
      if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

}  // namespace

bool IsSimpleShape(const btCollisionShape* shape) {
  if (!shape) return false;
  const int type = shape->getShapeType();
  return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE;
}

bool SimpleShapesTouch(const btCollisionShape& a, const btTransform& frameA, const btCollisionShape& b,
                       const btTransform& frameB) {
  const bool sphereA = a.getShapeType() == SPHERE_SHAPE_PROXYTYPE;
  const bool sphereB = b.getShapeType() == SPHERE_SHAPE_PROXYTYPE;
  if (sphereA && sphereB) {
    const btScalar reach = SphereRadius(a) + SphereRadius(b);
    return (frameA.getOrigin() - frameB.getOrigin()).length2() <= reach * reach;
  }
  if (sphereA) return SphereTouchesBox(frameA.getOrigin(), SphereRadius(a), frameB, HalfExtents(b));
  if (sphereB) return SphereTouchesBox(frameB.getOrigin(), SphereRadius(b), frameA, HalfExtents(a));
  return BoxesTouch(frameA, HalfExtents(a), frameB, HalfExtents(b));
}

bool SimpleObject(const btCollisionObject* object) {
  const btCollisionShape* shape = object->getCollisionShape();
  if (IsSimpleShape(shape) || shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE) return true;
  if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return false;
  const auto* compound = static_cast<const btCompoundShape*>(shape);
  // One other child, a nested compound included, rules out the whole object; a compound without
  // children passes.
  for (int i = 0; i < compound->getNumChildShapes(); ++i)
    if (!IsSimpleShape(compound->getChildShape(i))) return false;
  return true;
}

btScalar BoundingRadius(const btCollisionShape& shape) {
  if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) return SphereRadius(shape);
  // Centre to corner: half extents (3, 4, 12) give 13.
  return HalfExtents(shape).length();
}

bool PartsTouch(const btCollisionShape& a, const btTransform& frameA, btScalar radiusA, const btCollisionShape& b,
                const btTransform& frameB, btScalar radiusB) {
  // Each radius must enclose its shape, or a touching pair would be dropped here.
  const btScalar reach = radiusA + radiusB;
  if ((frameA.getOrigin() - frameB.getOrigin()).length2() > reach * reach) return false;
  return SimpleShapesTouch(a, frameA, b, frameB);
}

}  // namespace engine
