#include "engine/physics/internal/MeshPatches.h"

#include "engine/physics/internal/PhysicsInternals.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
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

// A hit on a compound's child, handed on as the simulation's own compound ray test hands it: named by
// the child's index unless the child named a part of its own.
struct ChildHits : btCollisionWorld::RayResultCallback {
  ChildHits(int child, btCollisionWorld::RayResultCallback& result) : child_(child), result_(result) {
    m_closestHitFraction = result.m_closestHitFraction;
    m_flags = result.m_flags;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override { return result_.needsCollision(proxy); }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& hit, bool normalInWorldSpace) override {
    btCollisionWorld::LocalShapeInfo shape;
    shape.m_shapePart = -1;
    shape.m_triangleIndex = child_;
    if (hit.m_localShapeInfo == nullptr) hit.m_localShapeInfo = &shape;
    const btScalar answer = result_.addSingleResult(hit, normalInWorldSpace);
    m_closestHitFraction = result_.m_closestHitFraction;
    return answer;
  }

  int child_;
  btCollisionWorld::RayResultCallback& result_;
};

// One part of a mesh's arrays, locked for reading while this lives.
struct LockedPart {
  LockedPart(const btStridingMeshInterface& mesh, int part) : mesh(mesh), part(part) {
    mesh.getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, vertexType, vertexStride, &indices, indexStride,
                                          faces, indexType, part);
  }
  ~LockedPart() { mesh.unLockReadOnlyVertexBase(part); }
  LockedPart(const LockedPart&) = delete;
  LockedPart& operator=(const LockedPart&) = delete;

  const btStridingMeshInterface& mesh;
  const int part;
  const unsigned char* vertices = nullptr;
  const unsigned char* indices = nullptr;
  int vertexCount = 0, vertexStride = 0, indexStride = 0, faces = 0;
  PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;
};

// Every part holds float vertices and int indices, as the simulation builds its meshes.
bool PlainArrays(const btStridingMeshInterface& mesh) {
  for (int part = 0; part < mesh.getNumSubParts(); ++part) {
    const LockedPart arrays(mesh, part);
    if (arrays.vertexType != PHY_FLOAT || arrays.indexType != PHY_INTEGER) return false;
  }
  return true;
}

// The triangle of a leaf, its corners read last to first and scaled as the mesh's own walk does.
void ReadTriangle(const btStridingMeshInterface& mesh, int part, int triangle, btVector3 corners[3]) {
  const LockedPart arrays(mesh, part);
  const auto* corner = reinterpret_cast<const unsigned int*>(arrays.indices + triangle * arrays.indexStride);
  const btVector3& scaling = mesh.getScaling();
  for (int j = 2; j >= 0; --j) {
    const auto* v = reinterpret_cast<const float*>(arrays.vertices + static_cast<int>(corner[j]) * arrays.vertexStride);
    corners[j] = btVector3(v[0] * scaling.getX(), v[1] * scaling.getY(), v[2] * scaling.getZ());
  }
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

// The children whose boxes in the compound's tree meet [boxMin, boxMax], in the order of its ray walk
// (depth first, the second child of a node before the first).
void GatherChildren(const btDbvt& tree, const btVector3& boxMin, const btVector3& boxMax, std::vector<int>& children,
                    std::vector<btDbvtVolume>& volumes) {
  children.clear();
  volumes.clear();
  if (!tree.m_root) return;
  const btDbvtVolume box = btDbvtVolume::FromMM(boxMin, boxMax);
  std::vector<const btDbvtNode*> stack{tree.m_root};
  while (!stack.empty()) {
    const btDbvtNode* node = stack.back();
    stack.pop_back();
    if (!Intersect(node->volume, box)) continue;
    if (node->isinternal()) {
      stack.push_back(node->childs[0]);
      stack.push_back(node->childs[1]);
    } else {
      children.push_back(node->dataAsInt);
      volumes.push_back(node->volume);
    }
  }
}

// The ray's set-up of a tree's ray walk: its direction's inverse (a huge number for an axis it does not
// move along), the signs of that, and its length along the direction.
struct RaySlabs {
  btVector3 inverse;
  unsigned int sign[3];
  btScalar length;
};

RaySlabs SlabsOf(btVector3 direction, const btVector3& from, const btVector3& to) {
  RaySlabs slabs;
  slabs.length = direction.dot(to - from);
  for (int axis = 0; axis < 3; ++axis)
    direction[axis] = direction[axis] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / direction[axis];
  slabs.inverse = direction;
  for (int axis = 0; axis < 3; ++axis) slabs.sign[axis] = slabs.inverse[axis] < 0.0;
  return slabs;
}

bool Contains(const btVector3& boxMin, const btVector3& boxMax, const btVector3& min, const btVector3& max) {
  return boxMin.x() <= min.x() && boxMin.y() <= min.y() && boxMin.z() <= min.z() && max.x() <= boxMax.x() &&
         max.y() <= boxMax.y() && max.z() <= boxMax.z();
}

}  // namespace

std::uint64_t ShapeTreesGeneration() { return gMeshShapes.load(std::memory_order_acquire); }
void ShapeTreesChanged() { gMeshShapes.fetch_add(1, std::memory_order_acq_rel); }

RayNeighbourhood::RayNeighbourhood() : patches_(std::make_unique<Patches>()) {}
RayNeighbourhood::~RayNeighbourhood() = default;
long RayNeighbourhood::casts() const { return patches_->casts; }
long RayNeighbourhood::gatherings() const { return patches_->gatherings; }

template <typename Gather>
RayNeighbourhood::Patches::Patch& RayNeighbourhood::Patches::PatchFor(const btCollisionObject& object,
                                                                      const btCollisionShape& shape,
                                                                      const btVector3& rayMin, const btVector3& rayMax,
                                                                      Gather gather) {
  const std::uint64_t generation = ShapeTreesGeneration();
  Patch* oldest = &patches[0];
  for (Patch& patch : patches) {
    if (patch.object == &object && patch.shape == &shape && patch.generation == generation &&
        Contains(patch.boxMin, patch.boxMax, rayMin, rayMax)) {
      patch.lastUse = casts;
      return patch;
    }
    if (patch.lastUse < oldest->lastUse) oldest = &patch;
  }
  ++gatherings;
  Patch& patch = *oldest;
  patch.object = &object;
  patch.shape = &shape;
  patch.generation = generation;
  const btVector3 reach(kPatchReach, kPatchReach, kPatchReach);
  patch.boxMin = rayMin - reach;
  patch.boxMax = rayMax + reach;
  gather(patch);
  patch.lastUse = casts;
  return patch;
}

bool RayNeighbourhood::Patches::Cast(const btCollisionObject& object, const btVector3& fromWorld,
                                     const btVector3& toWorld, btCollisionWorld::RayResultCallback& result) {
  const btCollisionShape* shape = object.getCollisionShape();
  if (!shape || (toWorld - fromWorld).length2() < SIMD_EPSILON * SIMD_EPSILON) return false;
  if (shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
    return CastMesh(object, static_cast<const btBvhTriangleMeshShape&>(*shape), fromWorld, toWorld, result);
  if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE)
    return CastCompound(object, static_cast<const btCompoundShape&>(*shape), fromWorld, toWorld, result);
  return false;
}

bool RayNeighbourhood::Patches::CastMesh(const btCollisionObject& object, const btBvhTriangleMeshShape& constMesh,
                                         const btVector3& fromWorld, const btVector3& toWorld,
                                         btCollisionWorld::RayResultCallback& result) {
  // The tree's accessors are not marked const; nothing here changes it.
  auto& mesh = const_cast<btBvhTriangleMeshShape&>(constMesh);
  btQuantizedBvh* tree = mesh.getOptimizedBvh();
  if (!tree || !tree->isQuantized() || tree->getQuantizedNodeArray().size() == 0) return false;
  if (!mesh.getMeshInterface() || !PlainArrays(*mesh.getMeshInterface())) return false;
  ++casts;

  // Into the mesh's frame, as the simulation's ray test takes it.
  const btTransform& world = object.getWorldTransform();
  const btTransform toLocal = world.inverse();
  const btVector3 from = toLocal * fromWorld;
  const btVector3 to = toLocal * toWorld;
  const RaySlabs slabs = SlabsOf((to - from).safeNormalize(), from, to);
  btVector3 rayMin = from, rayMax = from;
  rayMin.setMin(to);
  rayMax.setMax(to);
  unsigned short low[3], high[3];
  tree->quantizeWithClamp(low, rayMin, 0);
  tree->quantizeWithClamp(high, rayMax, 1);

  const QuantizedNodeArray& nodes = tree->getQuantizedNodeArray();
  const Patch& patch = PatchFor(object, mesh, rayMin, rayMax, [&](Patch& p) {
    GatherLeaves(*tree, nodes, p.boxMin, p.boxMax, p.leaves);
  });
  TriangleHits hits(from, to, result, object, world);
  hits.m_hitFraction = result.m_closestHitFraction;
  // A leaf the walk reaches is one whose own box the ray meets (a parent's box holds its children's),
  // so testing the gathered leaves alone, in order, tries the same triangles.
  for (const int leaf : patch.leaves) {
    const btQuantizedBvhNode& node = nodes[leaf];
    if (!testQuantizedAabbAgainstQuantizedAabb(low, high, node.m_quantizedAabbMin, node.m_quantizedAabbMax)) continue;
    const btVector3 bounds[2] = {tree->unQuantize(node.m_quantizedAabbMin), tree->unQuantize(node.m_quantizedAabbMax)};
    btScalar nearest = 1.0f;
    if (!btRayAabb2(from, slabs.inverse, slabs.sign, bounds, nearest, 0.0f, slabs.length)) continue;
    btVector3 corners[3];
    ReadTriangle(*mesh.getMeshInterface(), node.getPartId(), node.getTriangleIndex(), corners);
    hits.processTriangle(corners, node.getPartId(), node.getTriangleIndex());
  }
  return true;
}

bool RayNeighbourhood::Patches::CastCompound(const btCollisionObject& object, const btCompoundShape& compound,
                                             const btVector3& fromWorld, const btVector3& toWorld,
                                             btCollisionWorld::RayResultCallback& result) {
  const btDbvt* tree = compound.getDynamicAabbTree();
  if (!tree || !tree->m_root) return false;
  ++casts;

  // The ray as the broadphase hands it on, and in the compound's frame as its tree is walked.
  btTransform fromTrans, toTrans;
  fromTrans.setIdentity();
  fromTrans.setOrigin(fromWorld);
  toTrans.setIdentity();
  toTrans.setOrigin(toWorld);
  const btTransform& world = object.getWorldTransform();
  const btVector3 from = world.inverseTimes(fromTrans).getOrigin();
  const btVector3 to = world.inverseTimes(toTrans).getOrigin();
  const RaySlabs slabs = SlabsOf((to - from).normalize(), from, to);
  btVector3 rayMin = from, rayMax = from;
  rayMin.setMin(to);
  rayMax.setMax(to);

  const Patch& patch = PatchFor(object, compound, rayMin, rayMax, [&](Patch& p) {
    GatherChildren(*tree, p.boxMin, p.boxMax, p.leaves, p.volumes);
  });
  // As with a mesh: a child the walk reaches is one whose own box the ray meets.
  for (std::size_t k = 0; k < patch.leaves.size(); ++k) {
    const btVector3 bounds[2] = {patch.volumes[k].Mins(), patch.volumes[k].Maxs()};
    btScalar nearest = 1.0f;
    if (!btRayAabb2(from, slabs.inverse, slabs.sign, bounds, nearest, 0.0f, slabs.length)) continue;
    const int child = patch.leaves[k];
    const btTransform childWorld = world * compound.getChildTransform(child);
    const btCollisionObjectWrapper wrapper(nullptr, compound.getChildShape(child), &object, childWorld, -1, child);
    ChildHits hits(child, result);
    btCollisionWorld::rayTestSingleInternal(fromTrans, toTrans, &wrapper, hits);
  }
  return true;
}

}  // namespace engine
