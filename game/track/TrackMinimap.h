#pragma once
// The track seen from above, for the minimap pictures: the road surface, each lane in its lane colour
// and the start line across interface 0, scaled to fit a square picture with the ring's north (+z) up.
#include "engine/image/Picture.h"
#include "engine/math/Vector3.h"

namespace game {

class RaceTrackManager;

// Where a point of the world lands in a minimap picture of the track: the road fitted into the square
// with a margin, centred, +z up. Pictures drawn over the minimap (car paths) use the same placing.
class MinimapProjection {
 public:
  MinimapProjection(const RaceTrackManager& track, int size);
  engine::Vector2 ToPixel(const engine::Vector3& p) const;
  // The point of the world at height `y` that lands on `pixel`: the picture laid over the world.
  engine::Vector3 ToWorld(engine::Vector2 pixel, float y) const;

 private:
  int size_ = 0;
  float minX_ = 0, minZ_ = 0, scale_ = 1, offsetX_ = 0, offsetY_ = 0;
};

// Over a see-through picture for the minimap itself, or over a ground of `background`.
engine::Picture DrawTrackMinimap(const RaceTrackManager& track, int size, engine::Color32 background = {0, 0, 0, 0});

}  // namespace game
