#include "game/track/RaceMap.h"

#include "game/track/RaceTrackManager.h"
#include "game/track/TrackMinimap.h"

#include "TrackRings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

using engine::Color32;
using engine::Vector2;
using engine::Vector3;
using testing::CircleRing;
using testing::Lane;

constexpr Color32 kRed{220, 30, 30, 255};
constexpr Color32 kCyan{30, 220, 220, 255};

Color32 At(const engine::Picture& image, const Vector2& p) {
  return image.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
}

TEST(RaceMap, EachPathLiesOverTheMinimapInItsColourWhereTheCarDrove) {
  RaceTrackManager track;
  CircleRing(track, 72, 100.0f, {Lane(0.25f), Lane(0.75f)}, 20.0f);
  // Two cars on opposite quarters of the ring: one down the far side, one across the near side.
  CarPath red{kRed, {}}, cyan{kCyan, {}};
  for (int i = 0; i <= 10; ++i) {
    const float a = 0.1f * i;  // radians, about the ring's centre at (100, 0, 0)
    red.points.push_back(Vector3(100 + 100 * std::cos(a), 0, 100 * std::sin(a)));
    cyan.points.push_back(Vector3(100 - 100 * std::cos(a), 0, -100 * std::sin(a)));
  }
  const int size = 256;
  const engine::Picture map = DrawRaceMap(track, {red, cyan}, size);
  const engine::Picture minimap = DrawTrackMinimap(track, size);
  const MinimapProjection projection(track, size);
  ASSERT_EQ(map.width(), size);
  ASSERT_EQ(map.height(), size);

  // Half-way along each path, its colour; the other car's colour is not there.
  EXPECT_EQ(At(map, projection.ToPixel(red.points[5])), kRed);
  EXPECT_EQ(At(map, projection.ToPixel(cyan.points[5])), kCyan);
  // Where nobody drove (a quarter round from both), the minimap's road shows unchanged.
  const Vector2 untouched = projection.ToPixel(Vector3(100, 0, -100));
  EXPECT_EQ(At(map, untouched), At(minimap, untouched));
  EXPECT_EQ(At(minimap, untouched).a, 255);
  // The middle of the ring is ground, opaque, not see-through as in the minimap.
  const Vector2 middle = projection.ToPixel(Vector3(100, 0, 0));
  EXPECT_EQ(At(minimap, middle).a, 0);
  EXPECT_EQ(At(map, middle), kRaceMapGround);
}

TEST(RaceMap, PathsWithoutPointsOrWithOneDrawNoLineAndAnEmptyTrackGivesGround) {
  RaceTrackManager track;
  CircleRing(track, 72, 100.0f, {Lane(0.5f)}, 20.0f);
  const int size = 128;
  const MinimapProjection projection(track, size);
  // A car that never moved is a disc where it stands; one never seen adds nothing.
  const Vector3 parked(100, 0, 100);
  const engine::Picture map = DrawRaceMap(track, {CarPath{kRed, {}}, CarPath{kCyan, {parked}}}, size);
  EXPECT_EQ(At(map, projection.ToPixel(parked)), kCyan);
  const engine::Picture bare = DrawRaceMap(track, {}, size);
  EXPECT_EQ(map.pixels().size(), bare.pixels().size());
  const Vector2 elsewhere = projection.ToPixel(Vector3(0, 0, 0) + Vector3(200, 0, 0));
  EXPECT_EQ(At(map, elsewhere), At(bare, elsewhere));

  RaceTrackManager empty;
  const engine::Picture nothing = DrawRaceMap(empty, {CarPath{kRed, {parked}}}, 16);
  ASSERT_EQ(nothing.width(), 16);
  EXPECT_EQ(nothing.GetPixel(0, 0), kRaceMapGround);
}

}  // namespace
}  // namespace game
