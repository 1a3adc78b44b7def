/*
 * Collects a scene's road blocks and their colliders into two lists that share an index, then
 * shows or hides them in pairs. Awake must fill the lists before Start hides everything and raises
 * the authored selection. The two queries read the active flag of the block objects themselves, so
 * their answers follow each switch at once, and colliders play no part in them.
 */
#include "game/track/RoadBlocksManager.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "game/track/RoadBlock.h"

namespace game {

Ref<RoadBlocksManager> RoadBlocksManager::_instance;

RoadBlocksManager* RoadBlocksManager::instance() { return _instance.get(); }

namespace {
std::vector<Ref<Object>> Children(Transform* parent) {
  std::vector<Ref<Object>> children;
  if (parent == nullptr) return children;
  for (int i = 0; i < parent->childCount(); ++i) children.push_back(parent->GetChild(i)->gameObject());
  return children;
}
}  // namespace

void RoadBlocksManager::Awake() {
  // A later manager leaves before it touches the scene, so the first one keeps both the instance
  // and its lists.
  if (_instance && _instance.get() != this) {
    Object::Destroy(gameObject());
    return;
  }
  _instance = this;
  Object* colliders = Object::Find("BlockersColliderParent");
  Object* blocks = Object::Find("Blockers_Race");
  if (colliders == nullptr) Log::Error("RoadBlocksManager: no object named BlockersColliderParent");
  if (blocks == nullptr) Log::Error("RoadBlocksManager: no object named Blockers_Race");
  colliderParent = colliders != nullptr ? colliders->transform() : nullptr;
  parent = blocks != nullptr ? blocks->transform() : nullptr;
  blockCollider = Children(colliderParent);
  roadBlocks = Children(parent);
}

void RoadBlocksManager::Start() {
  // Clearing first makes the result independent of which blocks the scene was saved with.
  DeactivateAllBlocks();
  ActivateRoadBlocks(blocksToActivate);
}

void RoadBlocksManager::OnDestroy() {
  // The check keeps a destroyed duplicate from clearing the instance that another manager holds.
  if (_instance.get() == this) _instance.reset();
}

void RoadBlocksManager::ActivateRoadBlocks(const std::vector<int>& indexes) {
  for (int i : indexes) {
    // Block and collider are looked up separately, since the lists may differ in length; an index
    // counts as found when either one exists.
    bool found = false;
    if (i >= 0 && i < static_cast<int>(roadBlocks.size()) && roadBlocks[i]) {
      roadBlocks[i]->SetActive(true);
      found = true;
    }
    if (i >= 0 && i < static_cast<int>(blockCollider.size()) && blockCollider[i]) {
      blockCollider[i]->SetActive(true);
      found = true;
    }
    if (!found) Log::Error("RoadBlocksManager: there is no road block {}", i);
  }
}

void RoadBlocksManager::DeactivateAllBlocks() {
  for (const Ref<Object>& block : roadBlocks) {
    if (block) block->SetActive(false);
  }
  for (const Ref<Object>& collider : blockCollider) {
    if (collider) collider->SetActive(false);
  }
}

bool RoadBlocksManager::IsRoadClosedAt(int interfaceIndex) const {
  for (const Ref<Object>& block : roadBlocks) {
    if (!block || !block->activeSelf()) continue;
    const RoadBlock* at = block->GetComponent<RoadBlock>();
    if (at && at->interfaceIndex == interfaceIndex) return true;
  }
  return false;
}

bool RoadBlocksManager::IsRaisedBlockNear(const Vector3& p, float distance) const {
  for (const Ref<Object>& block : roadBlocks) {
    // Measured to the block's transform position, not to its nearest face, and a block exactly at
    // the distance does not count.
    if (block && block->activeSelf() && Vector3::Distance(block->transform()->position(), p) < distance) return true;
  }
  return false;
}

}  // namespace game
