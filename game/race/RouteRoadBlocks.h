#pragma once
// Closes the road a challenge does not drive: at the spawn, the road blocks of the scene that stand
// off the challenge's route (behind its start, beyond its finish and the run-off after it) are
// switched on and the others off. A challenge of laps drives the whole ring and closes nothing. Blocks
// that carry no interface keep to the manager's authored list. On the road-blocks manager's object.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"

#include <vector>

namespace game {

struct ChallengeDefinition;

class RouteRoadBlocks : public engine::Component {
 public:
  // Interfaces kept open behind the rearmost car at the start, and after the finish for the cars to
  // brake to a halt (held braked from race speed they need some 150 m; interfaces are 10 m apart on
  // the coast road).
  static constexpr int kOpenBehindStart = 3;
  static constexpr int kRunOffAfterFinish = 25;

  // The indices (into blockInterfaces) of the blocks off the route of `challenge` on a ring of
  // interfaceCount interfaces; a block at a negative interface is never chosen.
  static std::vector<int> BlocksOffRoute(const std::vector<int>& blockInterfaces, int interfaceCount,
                                         const ChallengeDefinition& challenge);

  void Awake() override;
  void OnDestroy() override;
  // Switches the blocks for the selected challenge on the live track model.
  void CloseRoadsOffRoute();

 private:
  engine::CallbackId spawnHook_ = 0;
};

}  // namespace game
