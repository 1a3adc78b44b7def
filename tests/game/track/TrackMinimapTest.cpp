#include "SourceDir.h"
#include "game/track/TrackMinimap.h"

#include "engine/image/ImageFile.h"
#include "engine/log/Log.h"
#include "game/track/RaceTrackManager.h"
#include "game/track/TrackModelFile.h"

#include "TrackRings.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace game {
namespace {

using engine::Color32;
using engine::Vector3;
using testing::CircleRing;
using testing::Lane;

TEST(TrackMinimap, DrawsTheRoadItsLanesInTheirColoursAndTheStartLine) {
  RaceTrackManager track;
  // A circle of radius 100 around (100, 0, 0), road 20 m wide, lanes at t 0.25 and 0.75.
  CircleRing(track, 72, 100.0f, {Lane(0.25f), Lane(0.75f)}, 20.0f);
  engine::Picture image = DrawTrackMinimap(track, 256);
  ASSERT_EQ(image.width(), 256);
  // The picture spans the road's extent, 220 m, over 256 * 0.9 pixels, centred: +z is up.
  const float scale = 256 * 0.9f / 220.0f;
  auto at = [&](float x, float z) {
    return image.GetPixel(static_cast<int>(128 + (x - 100) * scale), static_cast<int>(128 - z * scale));
  };
  // Lanes are a pixel wide: look for the colour within a pixel of where the lane is.
  auto near = [&](float x, float z, Color32 colour) {
    int cx = static_cast<int>(128 + (x - 100) * scale), cy = static_cast<int>(128 - z * scale);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (image.GetPixel(cx + dx, cy + dy) == colour) return true;
    return false;
  };
  EXPECT_EQ(at(100, 0).a, 0);  // the middle of the ring is empty
  EXPECT_EQ(at(100 + 100, 0), (Color32{70, 74, 80, 255}));  // road between the lanes, at the far side
  // Heading -z at the far side, lane 0 (blue, on the left of the driving direction) lies outside.
  EXPECT_TRUE(near(100 + 105, 0, Color32::FromColor(track.GetRaceLineNodeColor(0))));
  EXPECT_TRUE(near(100 + 95, 0, Color32::FromColor(track.GetRaceLineNodeColor(1))));
  EXPECT_FALSE(near(100 + 105, 0, Color32::FromColor(track.GetRaceLineNodeColor(1))));
  EXPECT_EQ(at(100 + 115, 0).a, 0);  // beyond the wall
  EXPECT_EQ(at(0, 0), (Color32{255, 255, 255, 255}));  // the start line across interface 0
}

TEST(TrackMinimap, CommittedPicturesAreNamedByTheirModelsAndShowThem) {
  Log::SetConsole(false);
  const std::filesystem::path tracks = std::filesystem::path(CORSAVIA_SOURCE_DIR) / "assets" / "tracks";
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(tracks)) {
    if (entry.path().extension() != ".json") continue;
    RaceTrackManager track;
    TrackModelFeatures features;
    ASSERT_TRUE(TrackModelFile::Load(entry.path(), track, features));
    EXPECT_EQ(track.minimap, "minimaps/" + entry.path().stem().string() + ".png");
    std::optional<engine::Picture> picture = engine::ImageFile::ReadPng(tracks / track.minimap);
    ASSERT_TRUE(picture) << track.minimap;
    EXPECT_EQ(picture->pixels(), DrawTrackMinimap(track, picture->width()).pixels())
        << "redraw it with: corsavia-tools track minimap " << entry.path().filename().string() << " -o " << track.minimap;
    ++checked;
  }
  EXPECT_GE(checked, 7);
}

// The picture laid back over the world: a point's pixel leads back to the point, at the height asked.
TEST(TrackMinimap, APixelLeadsBackToThePointOfTheWorldItShows) {
  RaceTrackManager track;
  CircleRing(track, 72, 100.0f, {Lane(0.5f)}, 20.0f);
  for (const int size : {256, 512}) {
    const MinimapProjection projection(track, size);
    for (const Vector3 p : {Vector3(100, 0, 0), Vector3(-10, 0, 110), Vector3(210, 0, -110), Vector3(150, 0, 60)}) {
      const Vector3 back = projection.ToWorld(projection.ToPixel(p), 7.0f);
      EXPECT_NEAR(back.x, p.x, 1e-3f) << size;
      EXPECT_NEAR(back.z, p.z, 1e-3f) << size;
      EXPECT_EQ(back.y, 7.0f);
    }
  }
}

}  // namespace
}  // namespace game
