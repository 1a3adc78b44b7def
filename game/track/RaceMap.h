#pragma once
// The race seen from above: the track's minimap with each car's path over it, a line through the
// car's recorded positions in the car's colour and a disc where it ended, on an opaque ground.
#include "engine/image/Picture.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace game {

class RaceTrackManager;

struct CarPath {
  engine::Color32 colour;
  std::vector<engine::Vector3> points;  // in the order driven
};

// Off the road the map shows this ground colour.
inline constexpr engine::Color32 kRaceMapGround{34, 52, 38, 255};

engine::Picture DrawRaceMap(const RaceTrackManager& track, const std::vector<CarPath>& paths, int size);

}  // namespace game
