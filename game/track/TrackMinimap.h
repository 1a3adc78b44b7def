#pragma once
// The track seen from above, for the minimap pictures: the road surface, each lane in its lane colour
// and the start line across interface 0, scaled to fit a square picture with the ring's north (+z) up.
#include "engine/image/Image.h"

namespace game {

class RaceTrackManager;

engine::Image DrawTrackMinimap(const RaceTrackManager& track, int size);

}  // namespace game
