/*
 * Builds the visible dressing of real track files from the assets folder and checks it against the
 * track it was made from. Dress loads a track and builds its model, and the tests then pick parts
 * of that model by the start of their names. One test looks for the parts each kind of track must
 * and must not have, one measures scenery against every road section, and one counts the triangles
 * of the road markings. The tests depend on the part names, so renaming a part in the builder
 * means changing the prefixes here.
 */
#include "engine/storage/Folders.h"
#include "game/art/TrackArt.h"
#include "game/track/RaceTrackManager.h"
#include "game/track/TrackModelFile.h"

#include <gtest/gtest.h>

namespace game::art {
namespace {

// Keeps the track beside the model built from it, because the tests compare the model's parts with
// the track's sections.
struct Dressed {
  RaceTrackManager track;
  engine::Model model;
};

// Returns null when the track file does not load, so callers must assert the result before using
// it.
std::unique_ptr<Dressed> Dress(const std::string& name, TrackKind kind) {
  auto dressed = std::make_unique<Dressed>();
  TrackModelFeatures features;
  if (!TrackModelFile::Load(engine::Folders::AssetsPath() / "tracks" / (name + ".json"), dressed->track, features))
    return nullptr;
  dressed->model = BuildTrackDressing(dressed->track, {kind, 7, "../../textures/"});
  return dressed;
}

// True when at least one part's name starts with the prefix. Calling rfind with position 0 lets it
// match only at the very start, so "Ground" is not found in the middle of another name.
bool HasPart(const engine::Model& model, const std::string& prefix) {
  for (const auto& part : model.parts)
    if (part.name.rfind(prefix, 0) == 0) return true;
  return false;
}

TEST(TrackArtTest, EachKindOfTrackGetsItsOwnLand) {
  const struct {
    const char* track;
    TrackKind kind;
    std::vector<const char*> has, hasNot;
  } cases[] = {
      {"Circuit_ManagerA", TrackKind::Circuit, {"Road_", "Markings_", "Kerbs_", "Barriers_", "StartLine", "Gantry", "Grandstand", "PitWall", "Ground", "SceneryTree", "RunOff_"}, {"Sea", "Beach_", "RailPosts_"}},
      {"CoastRoad_ManagerA", TrackKind::Coast, {"Road_", "Markings_", "Barriers_", "RailPosts_", "StartLine", "Sea", "Beach_", "Cliffs_", "SceneryRock", "SceneryLamp"}, {"Grandstand", "Ground", "RunOff_"}},
  };
  for (const auto& c : cases) {
    auto dressed = Dress(c.track, c.kind);
    ASSERT_TRUE(dressed) << c.track;
    for (const char* part : c.has) EXPECT_TRUE(HasPart(dressed->model, part)) << c.track << " has no " << part;
    for (const char* part : c.hasNot) EXPECT_FALSE(HasPart(dressed->model, part)) << c.track << " has " << part;
  }
}

// A tree or a rock on the asphalt would stand in the cars' way on screen though not in the physics.
TEST(TrackArtTest, NoSceneryStandsOnTheRoad) {
  // One track of each kind.
  for (auto [name, kind] : {std::pair{"Circuit_ManagerB", TrackKind::Circuit}, std::pair{"CoastRoad_ManagerA", TrackKind::Coast}}) {
    auto dressed = Dress(name, kind);
    ASSERT_TRUE(dressed) << name;
    int placed = 0;
    for (const auto& part : dressed->model.parts) {
      // Lamps and signs are excluded from the distance rule, and parts that are not scenery are
      // skipped with them.
      if (part.name.rfind("Scenery", 0) != 0 || part.name.rfind("SceneryLamp", 0) == 0 || part.name.rfind("ScenerySign", 0) == 0)
        continue;
      for (const auto& placement : part.placements) {
        ++placed;
        // Each placement is measured against every section, not just the nearest by index, since a
        // road that bends back may pass close to scenery set beside a distant section.
        for (int i = 0; i < dressed->track.GetInterfaceCount(); ++i) {
          const auto* f = dressed->track.GetInterface(i);
          const engine::Vector3 centre = (f->leftWallNode() + f->rightWallNode()) * 0.5f;
          const engine::Vector3 d = placement.position - centre;
          const float half = (f->rightWallNode() - f->leftWallNode()).magnitude() * 0.5f;
          // Only the horizontal distance counts, so a rock high above or below the road is still
          // too close. With walls 12 apart, half is 6 and a placement must be more than 7 from the
          // section's centre.
          ASSERT_GT(std::sqrt(d.x * d.x + d.z * d.z), half + 1.0f) << name << ": " << part.name << " on the road at section " << i;
        }
      }
    }
    // Without this floor a model with no scenery would pass, as the checks above would never run.
    EXPECT_GT(placed, 100) << name;
  }
}

TEST(TrackArtTest, LaneDividersFollowTheLanes) {
  // A road of one lane has edge lines only; one of three lanes has two dividers besides.
  auto dressed = Dress("CoastRoad_ManagerA", TrackKind::Coast);
  ASSERT_TRUE(dressed);
  int markings = 0;
  for (const auto& part : dressed->model.parts)
    if (part.name.rfind("Markings_", 0) == 0) markings += part.mesh->triangleCount();
  // Two edge lines a section (two triangles each), and per divider two dashes a section.
  int expected = 0;
  const int n = dressed->track.GetInterfaceCount();
  for (int i = 0; i < n; ++i) {
    const auto* a = dressed->track.GetInterface(i);
    // The remainder joins the last section back to the first, because the track is a closed loop.
    const auto* b = dressed->track.GetInterface((i + 1) % n);
    expected += 4;
    // Dividers are expected only where both ends of a section have the same number of lanes. Three
    // lanes at both ends give 2 dividers of 4 triangles, 12 with the edge lines; three lanes
    // narrowing to two give the 4 of the edge lines alone.
    if (a->raceLineNodeCount() == b->raceLineNodeCount() && a->raceLineNodeCount() > 1)
      expected += (a->raceLineNodeCount() - 1) * 4;
  }
  EXPECT_EQ(markings, expected);
}

}  // namespace
}  // namespace game::art
