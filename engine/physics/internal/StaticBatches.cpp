#include "engine/physics/internal/StaticBatches.h"

#include "engine/physics/internal/ShapeBuilding.h"
#include "engine/physics/internal/TriggerOverlap.h"

#include <algorithm>

namespace engine {
namespace {
// Below this many leaves Bullet builds a subtree by merging the closest pair, over and over: cubic in
// the leaves. Its default of 128 made that most of a race's loading (the circuit's boxes); splitting
// down to a few leaves builds as good a tree for rays and boxes in a fraction of the time.
constexpr int kBottomUpLeaves = 8;
}  // namespace

bool StaticBatches::Batchable(const ColliderProxy& proxy) {
  return !proxy.body && !proxy.collider->isTrigger() && proxy.shape && IsSimpleShape(proxy.shape.get());
}

StaticBatch& StaticBatches::BatchFor(const ColliderProxy& proxy) {
  const Scene* scene = proxy.collider->gameObject() ? proxy.collider->gameObject()->scene() : nullptr;
  const int layer = LayerOf(proxy.collider);
  const float friction = proxy.collider->friction();
  for (auto& batch : batches_)
    if (batch->scene == scene && batch->layer == layer && batch->friction == friction) return *batch;
  auto batch = std::make_unique<StaticBatch>();
  batch->scene = scene;
  batch->layer = layer;
  batch->friction = friction;
  batch->object.setCollisionShape(&batch->compound);
  batch->object.setFriction(friction);
  batch->object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
  batch->sim.layerBits = 1u << layer;
  batch->sim.parts = &batch->parts;
  batch->object.setUserPointer(&batch->sim);
  batches_.push_back(std::move(batch));
  return *batches_.back();
}

void StaticBatches::Add(ColliderProxy& proxy, btCollisionWorld& world) {
  StaticBatch& batch = BatchFor(proxy);
  proxy.batch = &batch;
  proxy.childIndex = static_cast<int>(batch.parts.size());
  batch.parts.push_back(&proxy);
  batch.compound.addChildShape(OwnObjectFrame(proxy.collider), proxy.shape.get());
  batch.partsChanged = true;
  ShapeTreesChanged();
  if (!batch.inWorld) {
    world.addCollisionObject(&batch.object);
    batch.inWorld = true;
  } else {
    batch.boundsChanged = true;
  }
}

void StaticBatches::Remove(ColliderProxy& proxy, btCollisionWorld& world) {
  StaticBatch* batch = proxy.batch;
  if (!batch) return;
  const int index = proxy.childIndex;
  // The compound moves its last child into the freed place; the parts follow it.
  batch->compound.removeChildShapeByIndex(index);
  ShapeTreesChanged();
  batch->parts[static_cast<std::size_t>(index)] = batch->parts.back();
  batch->parts[static_cast<std::size_t>(index)]->childIndex = index;
  batch->parts.pop_back();
  batch->partsChanged = batch->boundsChanged = true;
  proxy.batch = nullptr;
  proxy.childIndex = -1;
  if (!batch->parts.empty()) return;
  if (batch->inWorld) world.removeCollisionObject(&batch->object);
  std::erase_if(batches_, [&](const auto& b) { return b.get() == batch; });
}

const btTransform& StaticBatches::FrameOf(const ColliderProxy& proxy) const {
  return proxy.batch->compound.getChildTransform(proxy.childIndex);
}

void StaticBatches::Move(ColliderProxy& proxy, const btTransform& frame) {
  proxy.batch->compound.updateChildTransform(proxy.childIndex, frame, false);
  ShapeTreesChanged();
  proxy.batch->boundsChanged = true;
}

void StaticBatches::Settle(btCollisionWorld& world, bool refresh) {
  for (auto& batch : batches_) {
    if (batch->partsChanged) {
      // Parts added one by one along a road make a tree as deep as the road is long: built again
      // top-down it is balanced, and a wheel's ray or a car's box meets a few nodes of it.
      batch->partsChanged = false;
      batch->compound.getDynamicAabbTree()->optimizeTopDown(kBottomUpLeaves);
      ShapeTreesChanged();
    }
    if (batch->boundsChanged) {
      batch->boundsChanged = false;
      batch->compound.recalculateLocalAabb();
      world.updateSingleAabb(&batch->object);
    }
    if (refresh) world.refreshBroadphaseProxy(&batch->object);
  }
}

}  // namespace engine
