/*
 * Picks road blocks by arithmetic on interface indices, then applies the choice to the scene.
 * Awake hooks CloseRoadsOffRoute to the spawn event; it collects one interface per block, lets
 * BlocksOffRoute choose, and passes the chosen indices to the manager.
 */
#include "game/race/RouteRoadBlocks.h"

#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "game/core/ChallengeDefinition.h"
#include "game/race/RaceGarage.h"
#include "game/race/RaceSequenceManager.h"
#include "game/track/RaceTrackManager.h"
#include "game/track/RoadBlock.h"
#include "game/track/RoadBlocksManager.h"

#include <algorithm>

namespace game {
using namespace engine;

namespace {
// The remainder of a negative i is negative or zero, hence the added n: Wrap(-3, 10) gives 7.
// Needs n above 0.
int Wrap(int i, int n) { return ((i % n) + n) % n; }
}  // namespace

std::vector<int> RouteRoadBlocks::BlocksOffRoute(const std::vector<int>& blockInterfaces, int interfaceCount,
                                                 const ChallengeDefinition& challenge) {
  std::vector<int> off;
  const int n = interfaceCount;
  if (n <= 0 || challenge.lapNumber > 0) return off;
  // Counted in the direction of travel: steps(a, b) is how many interfaces b lies beyond a.
  const int sign = challenge.directWay ? 1 : -1;
  auto steps = [&](int a, int b) { return Wrap(sign * (b - a), n); };
  const int end = Wrap(challenge.endChallengeInterface, n);
  // The rearmost car at the start: the spawn farthest from the finish.
  int start = Wrap(challenge.playerSpawnInterface, n);
  if (challenge.aiSpawnInterface >= 0 && steps(Wrap(challenge.aiSpawnInterface, n), end) > steps(start, end)) {
    start = Wrap(challenge.aiSpawnInterface, n);
  }
  const int from = Wrap(start - sign * kOpenBehindStart, n);
  // On a ring of 100 driven the direct way, with spawns at 10 and 8 and the finish at 60, start is
  // 8, from is 5 and length is 55 + 25 = 80. A block at 85 stays open; those at 86 and at 4 (99
  // steps on) are raised.
  const int length = steps(from, end) + kRunOffAfterFinish;
  for (std::size_t i = 0; i < blockInterfaces.size(); ++i) {
    const int at = blockInterfaces[i];
    if (at < 0 || at >= n) continue;
    if (steps(from, at) > length) off.push_back(static_cast<int>(i));
  }
  return off;
}

void RouteRoadBlocks::Awake() {
  if (RaceSequenceManager* sequence = RaceSequenceManager::instance) {
    spawnHook_ = sequence->onSpawnEvent.Add([this] { CloseRoadsOffRoute(); });
  }
}

void RouteRoadBlocks::OnDestroy() {
  if (RaceSequenceManager* sequence = RaceSequenceManager::instance) sequence->onSpawnEvent.Remove(spawnHook_);
}

void RouteRoadBlocks::CloseRoadsOffRoute() {
  RoadBlocksManager* blocks = RoadBlocksManager::instance();
  const ChallengeDefinition* challenge = RaceGarage::CurrentChallenge();
  const RaceTrackManager* track = RaceTrackManager::instance();
  if (!blocks || !challenge || !track) return;
  std::vector<int> interfaces;
  bool placed = false;
  for (const Ref<Object>& block : blocks->roadBlocks) {
    const RoadBlock* at = block ? block->GetComponent<RoadBlock>() : nullptr;
    // The -1 holds the place of a block without a RoadBlock, so that indices still match
    // roadBlocks.
    interfaces.push_back(at ? at->interfaceIndex : -1);
    placed = placed || (at && at->interfaceIndex >= 0);
  }
  if (!placed) return;
  std::vector<int> raised = BlocksOffRoute(interfaces, track->GetInterfaceCount(), *challenge);
  for (int authored : blocks->blocksToActivate) {
    // Authored blocks that have an interface are dropped here, since the route has already decided
    // on them.
    if (authored >= 0 && authored < static_cast<int>(interfaces.size()) && interfaces[authored] < 0) raised.push_back(authored);
  }
  blocks->blocksToActivate = raised;
  blocks->DeactivateAllBlocks();
  blocks->ActivateRoadBlocks(blocks->blocksToActivate);
  Log::Info("Road blocks raised off the route of {}: {}", challenge->name, blocks->blocksToActivate.size());
}

}  // namespace game
