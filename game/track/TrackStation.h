#pragma once
// A cross-section the track build tool wants on the ring, and the authoring steps that put it there:
// append an interface after the last one (CreateNewInterface), then place, turn and widen it and give it
// its lanes with the interface's own editing operations.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <optional>
#include <vector>

namespace game {
using namespace engine;

class RaceTrackManager;

struct TrackStationLane {
  float t = 0.5f;
  bool reverse = false;
  // A set speed (for locked interfaces); otherwise the lane keeps the speed copied from the previous one.
  std::optional<float> speed;
};

struct TrackStation {
  Vector3 position;
  Quaternion rotation;
  float width = 10.0f;
  std::vector<TrackStationLane> lanes{TrackStationLane{}};
  bool locked = false;
  bool noLaneChange = false;
  float trackDistance = 0.0f;
};

// Appends the station as the ring's new last interface and selects it.
void AppendStation(RaceTrackManager& manager, const TrackStation& station);

}  // namespace game
