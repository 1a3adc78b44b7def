#include "game/art/ShowroomArt.h"
#include "game/visuals/Showroom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace game {
namespace {

// The room shows one floor at a time (two would fight over the same pixels), the one with its picture
// unless plain, and every other part of the room either way.
TEST(ShowroomFloor, EachQualityShowsOneFloorAndTheWholeRoom) {
  const engine::Model room = art::BuildShowroom("textures/");
  for (bool plain : {false, true}) {
    SCOPED_TRACE(plain ? "plain" : "with its picture");
    const std::vector<int> shown = ShowroomFloor::PartsShown(room, plain);
    std::vector<std::string> floors;
    for (int i = 0; i < static_cast<int>(room.parts.size()); ++i) {
      const engine::ModelPart& part = room.parts[static_cast<size_t>(i)];
      const bool drawn = std::find(shown.begin(), shown.end(), i) != shown.end();
      const bool isFloor = part.name.find("Floor") != std::string::npos;
      if (!isFloor) {
        EXPECT_TRUE(drawn) << part.name;
        continue;
      }
      if (!drawn) continue;
      floors.push_back(part.name);
      const engine::ModelMaterial& material = room.materials[static_cast<size_t>(part.material)];
      EXPECT_EQ(material.texture.empty(), plain) << part.name;
    }
    EXPECT_EQ(floors.size(), 1u) << ::testing::PrintToString(floors);
  }
}

}  // namespace
}  // namespace game
