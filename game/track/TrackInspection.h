#pragma once
// What `track info` reports about a ring: its size, lanes and speeds, and every invariant of the track
// model that does not hold (stored axes, walls and lane positions that disagree with what they derive
// from, lanes outside their sections, a ring that does not close smoothly, and so on).
#include <map>
#include <string>
#include <vector>

namespace game {

class RaceTrackManager;

struct TrackSummary {
  int interfaceCount = 0;
  double ringLength = 0.0;  // metres along the interface centres
  std::map<int, int> interfacesByLaneCount;
  float minSpeed = 0.0f;
  float maxSpeed = 0.0f;
  float minWidth = 0.0f;
  float maxWidth = 0.0f;
  float minHeight = 0.0f;
  float maxHeight = 0.0f;
  int oncomingLanes = 0;  // lane nodes with the reverse flag
};

TrackSummary SummariseTrack(const RaceTrackManager& track);
// One line per broken invariant, naming the interface or section; empty when the ring is sound.
std::vector<std::string> BrokenTrackInvariants(const RaceTrackManager& track);

}  // namespace game
