#pragma once
// Switches the road blocks of a track scene on and off, so one scene can close different stretches of
// road for different layouts. Block i is child i of the object "Blockers_Race"; its collider is child i
// of "BlockersColliderParent".
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace game {
using namespace engine;

class RoadBlocksManager : public Component {
 public:
  static RoadBlocksManager* instance();

  Transform* parent = nullptr;
  Transform* colliderParent = nullptr;
  std::vector<int> blocksToActivate;  // editor-set
  std::vector<Ref<Object>> roadBlocks;
  std::vector<Ref<Object>> blockCollider;

  // Claims the instance (a second manager destroys its own object) and collects the blocks.
  void Awake() override;
  // Switches every block off, then the authored ones on.
  void Start() override;
  void OnDestroy() override;

  // Switches on road block i and collider i for each listed i; indices without a block are logged.
  void ActivateRoadBlocks(const std::vector<int>& indexes);
  void DeactivateAllBlocks();

  // Whether a switched-on block stands across track interface i (its RoadBlock says where).
  bool IsRoadClosedAt(int interfaceIndex) const;
  // Whether a switched-on block stands within `distance` of p.
  bool IsRaisedBlockNear(const Vector3& p, float distance) const;

 private:
  static Ref<RoadBlocksManager> _instance;
};

}  // namespace game
