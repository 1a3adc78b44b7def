/*
 * Feeds small house descriptions written in the test to BuildHouses and measures the meshes that
 * come out. The expected numbers follow from the dimensions in Kind, so a change there has to be
 * carried into the checks. The second test spoils one valid description per case and expects an
 * error that says what is wrong.
 */
#include "game/art/HouseArt.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace game::art {
namespace {

nlohmann::json Kind(const std::string& name, float storeys = 1) {
  // A braced list whose entries are all pairs starting with a string becomes a JSON object; the
  // colours, being plain numbers, become arrays.
  return {{"name", name},          {"width", 8.0},           {"depth", 6.0},          {"roofHeight", 2.5},
          {"storeys", storeys},     {"walls", {0.9, 0.8, 0.7}}, {"roof", {0.6, 0.2, 0.1}}, {"door", {0.3, 0.2, 0.1}}};
}

// The lowest and highest point of a part's mesh.
std::pair<engine::Vector3, engine::Vector3> Bounds(const engine::ModelPart& part) {
  // Starts inside out, so the first point replaces both corners. A mesh without points would come
  // back with low above high.
  engine::Vector3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
  for (const engine::Vector3& p : part.mesh->positions) {
    low = engine::Vector3::Min(low, p);
    high = engine::Vector3::Max(high, p);
  }
  return {low, high};
}

TEST(HouseArtTest, EveryKindIsAHouseStandingOnTheOriginWithItsDoorToTheFront) {
  std::string error;
  // The two kinds differ only in name and storeys, which lets the roof heights be compared at the
  // end.
  const auto model = BuildHouses(nlohmann::json::array({Kind("Low"), Kind("Tall", 2)}), error);
  ASSERT_TRUE(model) << error;
  EXPECT_EQ(HouseKinds(*model), (std::vector<std::string>{"Low", "Tall"}));
  float ridge[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    const std::string kind = k == 0 ? "Low" : "Tall";
    std::vector<std::string> names;
    for (int index : HouseParts(*model, kind)) {
      const engine::ModelPart& part = model->parts[index];
      names.push_back(part.name);
      // Stops the test here because Bounds reads through the mesh pointer.
      ASSERT_TRUE(part.mesh && part.mesh->IsValid()) << part.name;
      EXPECT_FALSE(part.mesh->indices.empty()) << part.name;
      // Only the walls' footing reaches below the ground.
      EXPECT_GE(Bounds(part).first.y, part.name == kind + "_Walls" ? -1.51f : -0.01f) << part.name;
    }
    // The order matters as well as the names: the checks below pick walls, roof, windows and door
    // by the positions 0, 1, 2 and 4.
    EXPECT_EQ(names, (std::vector<std::string>{kind + "_Walls", kind + "_Roof", kind + "_Windows", kind + "_Frames",
                                               kind + "_Door"}));
    const auto walls = Bounds(model->parts[HouseParts(*model, kind)[0]]);
    // The walls go 1.5 into the ground, and the width of 8 is centred on the origin, giving -4 to
    // 4.
    EXPECT_NEAR(walls.first.y, -1.5f, 0.01f);
    EXPECT_NEAR(walls.first.x, -4.0f, 0.01f);
    EXPECT_NEAR(walls.second.x, 4.0f, 0.01f);
    // The highest point of the roof, kept for each kind until after the loop.
    ridge[k] = Bounds(model->parts[HouseParts(*model, kind)[1]]).second.y;
    // The door stands on the ground, on the front wall (-z), in front of it.
    const auto door = Bounds(model->parts[HouseParts(*model, kind)[4]]);
    EXPECT_NEAR(door.first.y, 0.0f, 0.01f);
    // A depth of 6 puts the front wall at z = -3. The largest z of the door must still be below
    // that, so the whole door lies outside the wall.
    EXPECT_LT(door.second.z, -3.0f);
  }
  EXPECT_NEAR(ridge[1] - ridge[0], 2.8f, 0.01f) << "a second storey raises the roof by a storey";
  // Each kind its own wall colour; the glass shared.
  EXPECT_NE(model->FindMaterial("WallsLow"), model->FindMaterial("WallsTall"));
  // Equal material indices mean both kinds use the very same glass, not two alike.
  EXPECT_EQ(model->parts[HouseParts(*model, "Low")[2]].material, model->parts[HouseParts(*model, "Tall")[2]].material);
}

TEST(HouseArtTest, ABrokenDescriptionIsRefusedNamingTheKindAndTheKey) {
  // Both helpers start from a fresh valid house and touch a single key, so the error can only come
  // from that key.
  auto without = [](const std::string& key) {
    nlohmann::json k = Kind("Barn");
    k.erase(key);
    return nlohmann::json::array({k});
  };
  auto with = [](const std::string& key, nlohmann::json value) {
    nlohmann::json k = Kind("Barn");
    k[key] = std::move(value);
    return nlohmann::json::array({k});
  };
  // An underscore in a name is refused with the same words as a missing name; part names use the
  // underscore to join the kind to the part, as in Low_Walls.
  const struct {
    nlohmann::json source;
    std::string says;
  } cases[] = {
      {nlohmann::json::object(), "not a list"},
      {nlohmann::json::array(), "not a list"},
      {nlohmann::json::array({42}), "not an object"},
      {with("name", "Barn_2"), "without a name"},
      {without("name"), "without a name"},
      {without("width"), "Barn: no number \"width\""},
      {with("depth", 0.5), "Barn: \"depth\" is outside its range"},
      {with("storeys", 9), "Barn: \"storeys\" is outside its range"},
      {with("roofHeight", "high"), "Barn: no number \"roofHeight\""},
      {with("walls", {1, 0}), "Barn: no colour \"walls\""},
      {with("door", {1, "red", 0}), "Barn: no colour \"door\""},
      {nlohmann::json::array({Kind("Barn"), Kind("Barn")}), "Barn: named twice"},
  };
  // The cases have no titles, so a failure prints the whole source to show which one it was.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(BuildHouses(c.source, error)) << c.source.dump();
    EXPECT_NE(error.find(c.says), std::string::npos) << c.source.dump() << " said: " << error;
  }
}

}  // namespace
}  // namespace game::art
