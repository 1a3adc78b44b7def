#pragma once
// A process-wide count that moves whenever the track's lanes may have changed: a lane node moved, a
// lane added or removed, or a lane node or interface made, copied over or destroyed (which covers
// every change of a ring's order or size). The track model keeps tables derived from the lanes and
// rebuilds them once this has moved. Lane nodes and interfaces each hold one as a member that takes
// no room and plays no part in comparisons.
#include <atomic>
#include <cstdint>

namespace game {

class LaneLayoutStamp {
 public:
  static std::uint64_t Current() { return _count.load(std::memory_order_relaxed); }
  static void Bump() { _count.fetch_add(1, std::memory_order_relaxed); }

  LaneLayoutStamp() { Bump(); }
  LaneLayoutStamp(const LaneLayoutStamp&) { Bump(); }
  LaneLayoutStamp& operator=(const LaneLayoutStamp&) {
    Bump();
    return *this;
  }
  ~LaneLayoutStamp() { Bump(); }
  bool operator==(const LaneLayoutStamp&) const { return true; }

 private:
  static inline std::atomic<std::uint64_t> _count{1};
};

}  // namespace game
