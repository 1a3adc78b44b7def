#pragma once
// Builds a track model from a layout the way an author would with the authoring operations: one
// interface appended per station along the centre line (CreateNewInterface, then placed, turned, widened
// and given its lanes), MonoToDouble for the oncoming carriageway, GenerateTrackData for the lane
// speeds (again on the stretches with a speed of their own, the rest locked), and ReverseTrack for a
// ring run the other way.
#include "game/track/TrackLayout.h"
#include "game/track/TrackModelFeatures.h"
#include "game/track/TrackStation.h"

#include <optional>
#include <vector>

namespace game {

class RaceTrackManager;

// The stations of the layout's centre line, one every spacing metres or less, the start first, each
// with the segment it ends a step of (the start belongs to the last segment, which ends there).
struct TrackCentreLine {
  std::vector<TrackStation> stations;
  std::vector<size_t> segment;
};
// Nothing (logged) when the layout does not close into a ring.
std::optional<TrackCentreLine> TrackLayoutStations(const TrackLayout& layout);

// Replaces the manager's ring and settings, and the model's features, with what the layout builds;
// false (logged, both unchanged) when the layout cannot be built.
bool BuildTrack(const TrackLayout& layout, RaceTrackManager& manager, TrackModelFeatures& features);

}  // namespace game
