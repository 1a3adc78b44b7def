#include "engine/render/Model.h"
#include "game/visuals/TrackDressing.h"

#include <gtest/gtest.h>

namespace game {
namespace {

engine::Model Named(const std::vector<std::string>& names) {
  engine::Model model;
  for (const std::string& name : names) model.parts.push_back({name, 0, nullptr, {engine::Placement{}}});
  return model;
}

TEST(TrackDressingTest, PartsGoWithTheStretchTheirNameEndsIn) {
  const engine::Model model = Named({"Road_0", "Road_12", "SceneryTree0_3", "RailPosts_4", "Sea", "StartLine",
                                     "GantryBanner", "Road_x", "Verge_", "Cliffs_5", "Beach_007"});
  const struct {
    int first, last;
    std::vector<int> parts;
  } cases[] = {
      {0, 0, {0}},
      {0, 4, {0, 2, 3}},
      {3, 5, {2, 3, 9}},
      {5, 12, {1, 9, 10}},  // "_007" is stretch 7
      {13, 99, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StretchParts(model, c.first, c.last), c.parts) << c.first << ".." << c.last;
  // What belongs to no stretch stays with the whole track: every part is in exactly one of the two.
  EXPECT_EQ(PartsOfNoStretch(model), (std::vector<int>{4, 5, 6, 7, 8}));
}

}  // namespace
}  // namespace game
