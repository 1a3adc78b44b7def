#pragma once
// The tests' way into the track model's lane tables: whether they are built for the ring as it is, and
// what they hold against tables built afresh from the ring.
#include "game/track/RaceTrackManager.h"

#include <cstring>
#include <vector>

namespace game {

struct TrackModelTestSeam {
  // Built, and not marked stale by an edit since.
  static bool LaneTablesBuilt(const RaceTrackManager& m) { return !m._laneTables.stale; }
  // Built, and holding what tables built now from the ring hold, to the bit.
  static bool LaneTablesMatchTheRing(const RaceTrackManager& m) {
    if (m._laneTables.stale) return false;
    const RaceTrackManager::LaneTables kept = m._laneTables;
    m.RebuildTables();
    const RaceTrackManager::LaneTables& now = m._laneTables;
    return kept.forwardMerge == now.forwardMerge && kept.reverseMerge == now.reverseMerge &&
           kept.pieceLengths.size() == now.pieceLengths.size() &&
           std::memcmp(kept.pieceLengths.data(), now.pieceLengths.data(), now.pieceLengths.size() * sizeof(float)) == 0;
  }
  // The tables as they are, without building them.
  static std::vector<float> PieceLengths(const RaceTrackManager& m) { return m._laneTables.pieceLengths; }
};

}  // namespace game
