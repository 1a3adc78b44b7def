#include "engine/physics/internal/MeshPatches.h"

#include "engine/physics/internal/PhysicsInternals.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <atomic>

namespace engine {
namespace {

// How far a patch reaches past the ray it is gathered for, on every side: at racing speed a car
// moves under a metre a step, so a patch serves a wheel for several steps.
constexpr btScalar kPatchReach = 3.0f;

std::atomic<std::uint64_t> gMeshShapes{0};

// A hit on a triangle, handed on as the simulation's own mesh ray test hands it: the normal turned
// into the world frame, the triangle named by its part and index.
struct TriangleHits : btTriangleRaycastCallback {
  TriangleHits(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result,
               const btCollisionObject& object, const btTransform& world)
      : btTriangleRaycastCallback(from, to, result.m_flags), result_(result), object_(object), world_(world) {}

  btScalar reportHit(const btVector3& normalLocal, btScalar fraction, int part, int triangle) override {
    btCollisionWorld::LocalShapeInfo shape;
    shape.m_shapePart = part;
    shape.m_triangleIndex = triangle;
    const btVector3 normalWorld = world_.getBasis() * normalLocal;
    btCollisionWorld::LocalRayResult hit(&object_, &shape, normalWorld, fraction);
    return result_.addSingleResult(hit, true);
  }

  btCollisionWorld::RayResultCallback& result_;
  const btCollisionObject& object_;
  const btTransform world_;
};

// Every part holds float vertices and int indices, as the simulation builds its meshes.
bool PlainArrays(const btStridingMeshInterface& mesh) {
  for (int part = 0; part < mesh.getNumSubParts(); ++part) {
    const unsigned char* vertices = nullptr;
    const unsigned char* indices = nullptr;
    int vertexCount = 0, vertexStride = 0, indexStride = 0, faces = 0;
    PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;
    mesh.getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, vertexType, vertexStride, &indices, indexStride,
                                          faces, indexType, part);
    mesh.unLockReadOnlyVertexBase(part);
    if (vertexType != PHY_FLOAT || indexType != PHY_INTEGER) return false;
  }
  return true;
}

// The triangle of a leaf, its corners read last to first and scaled as the mesh's own walk does.
void ReadTriangle(const btStridingMeshInterface& mesh, int part, int triangle, btVector3 corners[3]) {
  const unsigned char* vertices = nullptr;
  const unsigned char* indices = nullptr;
  int vertexCount = 0, vertexStride = 0, indexStride = 0, faces = 0;
  PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;
  mesh.getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, vertexType, vertexStride, &indices, indexStride,
                                        faces, indexType, part);
  const auto* corner = reinterpret_cast<const unsigned int*>(indices + triangle * indexStride);
  const btVector3& scaling = mesh.getScaling();
  for (int j = 2; j >= 0; --j) {
    const auto* v = reinterpret_cast<const float*>(vertices + static_cast<int>(corner[j]) * vertexStride);
    corners[j] = btVector3(v[0] * scaling.getX(), v[1] * scaling.getY(), v[2] * scaling.getZ());
  }
  mesh.unLockReadOnlyVertexBase(part);
}

// The leaves whose boxes meet [boxMin, boxMax], in the tree's order.
void GatherLeaves(const btQuantizedBvh& tree, const QuantizedNodeArray& nodes, const btVector3& boxMin,
                  const btVector3& boxMax, std::vector<int>& leaves) {
  leaves.clear();
  unsigned short low[3], high[3];
  tree.quantizeWithClamp(low, boxMin, 0);
  tree.quantizeWithClamp(high, boxMax, 1);
  // The root's escape index is the size of the whole tree.
  const int end = std::min(nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex(), nodes.size());
  for (int i = 0; i < end;) {
    const btQuantizedBvhNode& node = nodes[i];
    const bool meets = testQuantizedAabbAgainstQuantizedAabb(low, high, node.m_quantizedAabbMin, node.m_quantizedAabbMax);
    if (node.isLeafNode()) {
      if (meets) leaves.push_back(i);
      ++i;
    } else {
      i += meets ? 1 : node.getEscapeIndex();
    }
  }
}

bool Contains(const btVector3& boxMin, const btVector3& boxMax, const btVector3& min, const btVector3& max) {
  return boxMin.x() <= min.x() && boxMin.y() <= min.y() && boxMin.z() <= min.z() && max.x() <= boxMax.x() &&
         max.y() <= boxMax.y() && max.z() <= boxMax.z();
}

}  // namespace

std::uint64_t MeshShapesGeneration() { return gMeshShapes.load(std::memory_order_acquire); }
void MeshShapeChanged() { gMeshShapes.fetch_add(1, std::memory_order_acq_rel); }

RayNeighbourhood::RayNeighbourhood() : patches_(std::make_unique<Patches>()) {}
RayNeighbourhood::~RayNeighbourhood() = default;
long RayNeighbourhood::casts() const { return patches_->casts; }
long RayNeighbourhood::gatherings() const { return patches_->gatherings; }

RayNeighbourhood::Patches::Patch& RayNeighbourhood::Patches::PatchFor(const btCollisionObject& object,
                                                                      const btBvhTriangleMeshShape& mesh,
                                                                      btQuantizedBvh& tree, const btVector3& rayMin,
                                                                      const btVector3& rayMax) {
  const std::uint64_t generation = MeshShapesGeneration();
  Patch* oldest = &patches[0];
  for (Patch& patch : patches) {
    if (patch.object == &object && patch.mesh == &mesh && patch.generation == generation &&
        Contains(patch.boxMin, patch.boxMax, rayMin, rayMax)) {
      patch.lastUse = casts;
      return patch;
    }
    if (patch.lastUse < oldest->lastUse) oldest = &patch;
  }
  ++gatherings;
  Patch& patch = *oldest;
  patch.object = &object;
  patch.mesh = &mesh;
  patch.generation = generation;
  const btVector3 reach(kPatchReach, kPatchReach, kPatchReach);
  patch.boxMin = rayMin - reach;
  patch.boxMax = rayMax + reach;
  GatherLeaves(tree, tree.getQuantizedNodeArray(), patch.boxMin, patch.boxMax, patch.leaves);
  patch.lastUse = casts;
  return patch;
}

bool RayNeighbourhood::Patches::Cast(const btCollisionObject& object, const btVector3& fromWorld,
                                     const btVector3& toWorld, btCollisionWorld::RayResultCallback& result) {
  const btCollisionShape* shape = object.getCollisionShape();
  if (!shape || shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return false;
  auto& mesh = *const_cast<btBvhTriangleMeshShape*>(static_cast<const btBvhTriangleMeshShape*>(shape));
  btQuantizedBvh* tree = mesh.getOptimizedBvh();
  if (!tree || !tree->isQuantized() || tree->getQuantizedNodeArray().size() == 0) return false;
  if (!mesh.getMeshInterface() || !PlainArrays(*mesh.getMeshInterface())) return false;
  if ((toWorld - fromWorld).length2() < SIMD_EPSILON * SIMD_EPSILON) return false;
  ++casts;

  // Into the mesh's frame, as the simulation's ray test takes it.
  const btTransform& world = object.getWorldTransform();
  const btTransform toLocal = world.inverse();
  const btVector3 from = toLocal * fromWorld;
  const btVector3 to = toLocal * toWorld;

  // The ray's set-up of the tree's walk: its direction's inverse, signs and length, and its box.
  btVector3 inverse = to - from;
  inverse.safeNormalize();
  const btScalar lambdaMax = inverse.dot(to - from);
  for (int axis = 0; axis < 3; ++axis)
    inverse[axis] = inverse[axis] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / inverse[axis];
  const unsigned int sign[3] = {inverse[0] < 0.0, inverse[1] < 0.0, inverse[2] < 0.0};
  btVector3 rayMin = from, rayMax = from;
  rayMin.setMin(to);
  rayMax.setMax(to);
  unsigned short low[3], high[3];
  tree->quantizeWithClamp(low, rayMin, 0);
  tree->quantizeWithClamp(high, rayMax, 1);

  const Patch& patch = PatchFor(object, mesh, *tree, rayMin, rayMax);
  const QuantizedNodeArray& nodes = tree->getQuantizedNodeArray();
  TriangleHits hits(from, to, result, object, world);
  hits.m_hitFraction = result.m_closestHitFraction;
  // A leaf the walk reaches is one whose own box the ray meets (a parent's box holds its children's),
  // so testing the gathered leaves alone, in order, tries the same triangles.
  for (const int leaf : patch.leaves) {
    const btQuantizedBvhNode& node = nodes[leaf];
    if (!testQuantizedAabbAgainstQuantizedAabb(low, high, node.m_quantizedAabbMin, node.m_quantizedAabbMax)) continue;
    const btVector3 bounds[2] = {tree->unQuantize(node.m_quantizedAabbMin), tree->unQuantize(node.m_quantizedAabbMax)};
    btScalar nearest = 1.0f;
    if (!btRayAabb2(from, inverse, sign, bounds, nearest, 0.0f, lambdaMax)) continue;
    btVector3 corners[3];
    ReadTriangle(*mesh.getMeshInterface(), node.getPartId(), node.getTriangleIndex(), corners);
    hits.processTriangle(corners, node.getPartId(), node.getTriangleIndex());
  }
  return true;
}

}  // namespace engine
