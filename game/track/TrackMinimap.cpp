/*
 * Draws the ring from above into a square picture. The projection measures the walls of all
 * interfaces once and then maps between world and pixels with one scale for both axes, so shapes
 * are not stretched. Painting goes from back to front, road, lanes, then start line, and each
 * layer covers the one before.
 */
#include "game/track/TrackMinimap.h"

#include "game/track/RaceTrackManager.h"

#include <algorithm>
#include <limits>

namespace game {

using engine::Color32;
using engine::Picture;
using engine::Vector2;

// With no interfaces or no size the scale stays 1 and the offsets 0, so ToWorld still has a
// divisor other than 0.
MinimapProjection::MinimapProjection(const RaceTrackManager& track, int size) : size_(size) {
  const int n = track.GetInterfaceCount();
  if (n < 1 || size <= 0) return;
  float minX = std::numeric_limits<float>::max(), maxX = -minX, minZ = minX, maxZ = -minX;
  for (int i = 0; i < n; ++i) {
    for (const Vector3& p : {track.GetInterface(i)->leftWallNode(), track.GetInterface(i)->rightWallNode()}) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minZ = std::min(minZ, p.z);
      maxZ = std::max(maxZ, p.z);
    }
  }
  const float margin = size * 0.05f;
  // The longer side sets the scale, and the floor of 1 prevents a division by 0. At 512 pixels the
  // margin is 25.6, leaving 460.8, so a ring of 400 by 200 m gets 1.152 pixels a metre. Its short
  // side takes 230.4 pixels and starts at 140.8, which centres it.
  scale_ = (size - 2.0f * margin) / std::max({maxX - minX, maxZ - minZ, 1.0f});
  // Centred, with +z towards the top of the picture.
  offsetX_ = margin + ((size - 2.0f * margin) - (maxX - minX) * scale_) * 0.5f;
  offsetY_ = margin + ((size - 2.0f * margin) - (maxZ - minZ) * scale_) * 0.5f;
  minX_ = minX;
  minZ_ = minZ;
}

Vector2 MinimapProjection::ToPixel(const Vector3& p) const {
  // Pixel rows count downwards, so z is subtracted from the size to keep +z at the top.
  return Vector2(offsetX_ + (p.x - minX_) * scale_, size_ - (offsetY_ + (p.z - minZ_) * scale_));
}

// Undoes ToPixel step by step. The picture holds no height, so the caller supplies it.
engine::Vector3 MinimapProjection::ToWorld(Vector2 pixel, float y) const {
  return engine::Vector3(minX_ + (pixel.x - offsetX_) / scale_, y, minZ_ + (size_ - pixel.y - offsetY_) / scale_);
}

Picture DrawTrackMinimap(const RaceTrackManager& track, int size, Color32 background) {
  Picture image(size, size, background);
  const int n = track.GetInterfaceCount();
  if (n < 2 || size <= 0) return image;
  const MinimapProjection projection(track, size);
  auto px = [&](const Vector3& p) { return projection.ToPixel(p); };

  // The road, never thinner than a few pixels so a long road still reads at minimap size.
  const Color32 road{70, 74, 80, 255};
  const float minRoadPixels = std::max(3.0f, size / 170.0f);
  for (int i = 0; i < n; ++i) {
    const RaceTrackManager_TrackInterface& a = *track.GetInterface((i == 0 ? n : i) - 1);
    const RaceTrackManager_TrackInterface& b = *track.GetInterface(i);
    // The four wall nodes of a section form a quad, cut into two triangles along the diagonal from
    // the left wall behind to the right wall ahead.
    image.FillTriangle(px(a.leftWallNode()), px(b.leftWallNode()), px(b.rightWallNode()), road);
    image.FillTriangle(px(a.leftWallNode()), px(b.rightWallNode()), px(a.rightWallNode()), road);
    image.DrawLine(px(a.position()), px(b.position()), minRoadPixels, road);
  }

  // Lanes in their display colours, each along its matching nodes.
  const float lanePixels = std::max(1.0f, size / 512.0f);
  for (int i = 0; i < n; ++i) {
    const RaceTrackManager_TrackInterface& a = *track.GetInterface((i == 0 ? n : i) - 1);
    const RaceTrackManager_TrackInterface& b = *track.GetInterface(i);
    for (int k = 0; k < b.raceLineNodeCount(); ++k) {
      Color32 colour = Color32::FromColor(track.GetRaceLineNodeColor(k));
      // Lane k is counted on the interface ahead, and the one behind may hold a different number,
      // so its end of the line comes from the matching node rather than from index k.
      image.DrawLine(px(a.GetMatchingRaceLineNode(k)->position()), px(b.GetRaceLineNode(k)->position()), lanePixels,
                     colour);
    }
  }

  // The start line across interface 0, white with a dark border so it shows on any lane colour.
  const RaceTrackManager_TrackInterface& start = *track.GetInterface(0);
  Vector2 from = px(start.leftWallNode() - start.right() * 2.0f), to = px(start.rightWallNode() + start.right() * 2.0f);
  float lineWidth = std::max(3.0f, size / 128.0f);
  // The dark line goes first and is 2 pixels wider, which leaves a border of 1 pixel on each side
  // of the white one.
  image.DrawLine(from, to, lineWidth + 2.0f, Color32{20, 20, 20, 255});
  image.DrawLine(from, to, lineWidth, Color32{255, 255, 255, 255});
  return image;
}

}  // namespace game
