#include "game/track/RaceMap.h"

#include "game/track/TrackMinimap.h"

#include <algorithm>

namespace game {

using engine::Color32;
using engine::Picture;
using engine::Vector2;

Picture DrawRaceMap(const RaceTrackManager& track, const std::vector<CarPath>& paths, int size) {
  // The minimap is see-through off the road; the map is a picture of its own, so it is drawn on ground.
  Picture image = DrawTrackMinimap(track, size, kRaceMapGround);
  if (size <= 0) return image;
  const MinimapProjection projection(track, size);
  // A dark edge under each path keeps it readable over lanes of a similar colour.
  const float pathPixels = std::max(2.0f, size / 256.0f);
  const Color32 edge{15, 15, 15, 255};
  for (const CarPath& path : paths) {
    for (std::size_t i = 1; i < path.points.size(); ++i) {
      image.DrawLine(projection.ToPixel(path.points[i - 1]), projection.ToPixel(path.points[i]), pathPixels + 2.0f, edge);
    }
  }
  for (const CarPath& path : paths) {
    for (std::size_t i = 1; i < path.points.size(); ++i) {
      image.DrawLine(projection.ToPixel(path.points[i - 1]), projection.ToPixel(path.points[i]), pathPixels, path.colour);
    }
    if (!path.points.empty()) {
      const Vector2 end = projection.ToPixel(path.points.back());
      image.FillCircle(end, pathPixels * 2.5f + 1.0f, edge);
      image.FillCircle(end, pathPixels * 2.5f, path.colour);
    }
  }
  return image;
}

}  // namespace game
