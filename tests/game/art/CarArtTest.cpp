/*
 * Builds cars from their JSON sources and checks the resulting models against the roster and the
 * wheel constants. The first test takes the real sources and compares the cars with each other;
 * the second damages one good source in a different way per case and expects a refusal whose
 * message names the fault.
 */
#include "engine/storage/Folders.h"
#include "game/art/CarArt.h"
#include "game/core/RecordStore.h"
#include "game/core/CarDefinition.h"

#include <gtest/gtest.h>

#include <fstream>

namespace game::art {
namespace {

nlohmann::json Source(const std::string& id) {
  std::ifstream in(engine::Folders::AssetsPath() / "art" / "sources" / "cars" / (id + ".json"));
  // With exceptions turned off, a missing or malformed file gives a discarded JSON value instead
  // of a throw.
  return nlohmann::json::parse(in, nullptr, false);
}

TEST(CarArtTest, EveryRosterCarAndTheBonusCarHasABodyOfItsOwn) {
  const RecordStore& records = RecordStore::Game();
  std::vector<std::string> ids;
  for (const CarDefinition* car : records.Cars()) ids.push_back(car->ID);
  ASSERT_EQ(ids.size(), 13u);
  // Added after the count, as the bonus car is not among the 13 that Cars() returns; 14 cars are
  // built in all.
  ids.push_back("NOVA");
  std::vector<std::vector<engine::Vector3>> bodies;
  for (const std::string& id : ids) {
    std::string error;
    const auto car = BuildCar(Source(id), error);
    ASSERT_TRUE(car) << id << ": " << error;
    for (const char* part : {"Body", "Glass", "Roof", "HeadLights", "BrakeLights"})
      EXPECT_GE(car->FindPart(part), 0) << id << " has no " << part;
    for (const char* wheel : kWheelNames) {
      const int tyre = car->FindPart(std::string("Tyre_") + wheel);
      // Has to stop the test, because the index is used on parts just below.
      ASSERT_GE(tyre, 0) << id;
      // Each wheel sits on the road where the physics has it.
      const engine::Vector3 at = car->parts[tyre].placements.front().position;
      // A centre one radius up puts the bottom of the tyre at height 0. The other two checks drop
      // the sign, so they hold for all four corners.
      EXPECT_FLOAT_EQ(at.y, kWheelRadius) << id;
      EXPECT_FLOAT_EQ(std::abs(at.x), kTrackWidth * 0.5f) << id;
      EXPECT_FLOAT_EQ(std::abs(at.z), kWheelbase * 0.5f) << id;
    }
    EXPECT_GE(car->FindMaterial("Paint"), 0) << id;
    const auto& body = car->parts[car->FindPart("Body")].mesh->positions;
    // Each body is compared with those before it, which covers every pair once.
    for (const auto& other : bodies) EXPECT_NE(other, body) << id << " has the body of another car";
    bodies.push_back(body);
  }
}

TEST(CarArtTest, BrokenDescriptionsAreRefusedNamingTheFault) {
  const nlohmann::json good = Source("ALDA");
  const struct {
    const char* key;
    nlohmann::json value;
    const char* says;
  } cases[] = {
      {"length", nullptr, "length"},        {"length", 12.0, "length"},       {"width", "wide", "width"},
      {"roof", 0.85, "roof"},               {"trim", {1, 0}, "trim"},         {"rim", "silver", "rim"},
      {"spoiler", "sail", "spoiler"},       {"spokes", 40, "spokes"},         {"roof", 0.95, "roof is not above"},
  };
  for (const auto& c : cases) {
    nlohmann::json broken = good;
    // A null in the table means the key is taken out, so the first case tests a missing length and
    // not a null one.
    if (c.value.is_null()) {
      broken.erase(c.key);
    } else {
      broken[c.key] = c.value;
    }
    std::string error;
    EXPECT_FALSE(BuildCar(broken, error)) << c.key;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.key << ": " << error;
  }
  std::string error;
  // A source that is not an object at all must be refused as well; its message is left open.
  EXPECT_FALSE(BuildCar(nlohmann::json::array(), error));
}

}  // namespace
}  // namespace game::art
