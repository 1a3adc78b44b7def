/*
 * Checks that models survive being written to a binary file and read back, that encoding is
 * repeatable, and that damaged files are refused with a reason. A small two-part model serves as
 * the common sample: tests write it, encode it or corrupt its bytes. Loading goes through a cache
 * shared by the process, so the tests that use it clear it before and after. The mesh builder that
 * makes the sample geometry gets a check of its own at the end.
 */
#include "engine/log/Log.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Model.h"
#include "engine/render/ModelFile.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace engine {
namespace {

// Two materials, a textured part placed once and a plain part placed twice (turned and scaled), so
// the mirroring of positions, normals, windings and rotations all show in a round trip.
Model TwoPartModel() {
  Model model;
  model.materials = {{"Paint", Color{0.9f, 0.1f, 0.1f, 1}, 0.0f, 0.75f, ""},
                     {"Asphalt", Color{0.4f, 0.4f, 0.4f, 1}, 0.5f, 0.0f, "textures/asphalt.png"}};
  MeshBuilder road;
  // The second texture coordinate runs to 2, beyond the 0 to 1 range, so a round trip that clamped
  // coordinates would show.
  road.AddQuad({0, 0, 0}, {2, 0, 0}, {2, 0, 3}, {0, 0, 3}, Vector3::up, {0, 0}, {1, 0}, {1, 2}, {0, 2});
  MeshBuilder box;
  box.AddBox({1, 0.5f, 0}, {1, 2, 3});
  // Part 0 uses material 1 and part 1 uses material 0, so confusing part order with material order
  // fails the round trip.
  model.parts.push_back({"Road", 1, std::make_shared<const Mesh>(road.Build()), {Placement{}}});
  model.parts.back().castsShadow = false;  // flat on the ground
  // One placement is turned 30 degrees about y at normal size, the other is unturned at double
  // size, so a fault in rotation or in scale shows separately.
  model.parts.push_back({"Box", 0, std::make_shared<const Mesh>(box.Build()),
                         {Placement{{3, 0, 1}, Quaternion::Euler(0, 30, 0), {1, 1, 1}},
                          Placement{{-4, 1, 2}, Quaternion::identity, {2, 2, 2}}}});
  return model;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  // Binary mode keeps the platform from translating line endings inside the model data.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(ModelFileTest, AModelComesBackAsItWasWritten) {
  testing_support::TemporaryFolder folder;
  const Model written = TwoPartModel();
  ASSERT_TRUE(ModelFile::Write(folder / "two.glb", written));
  std::string error;
  const auto read = ModelFile::Read(folder / "two.glb", error);
  ASSERT_TRUE(read) << error;
  ASSERT_EQ(read->materials.size(), 2u);
  EXPECT_EQ(read->materials[1].name, "Asphalt");
  EXPECT_EQ(read->materials[1].texture, "textures/asphalt.png");
  EXPECT_NEAR(read->materials[1].emission, 0.5f, 1e-5f);
  EXPECT_NEAR(read->materials[0].gloss, 0.75f, 1e-5f);
  // An assertion that stops the test, because the loop below indexes the parts that were read.
  ASSERT_EQ(read->parts.size(), 2u);
  for (size_t p = 0; p < 2; ++p) {
    const Mesh& a = *written.parts[p].mesh;
    const Mesh& b = *read->parts[p].mesh;
    EXPECT_EQ(read->parts[p].name, written.parts[p].name);
    EXPECT_EQ(read->parts[p].material, written.parts[p].material);
    EXPECT_EQ(read->parts[p].castsShadow, written.parts[p].castsShadow);
    // Geometry is compared exactly, since mirroring an axis only flips signs and loses no
    // precision. Placements get a small tolerance below.
    EXPECT_EQ(b.positions, a.positions);
    EXPECT_EQ(b.normals, a.normals);
    EXPECT_EQ(b.uvs, a.uvs);
    EXPECT_EQ(b.indices, a.indices);  // the winding is turned back on the way in
    ASSERT_EQ(read->parts[p].placements.size(), written.parts[p].placements.size());
    for (size_t i = 0; i < written.parts[p].placements.size(); ++i) {
      const Placement& w = written.parts[p].placements[i];
      const Placement& r = read->parts[p].placements[i];
      EXPECT_LT((r.position - w.position).magnitude(), 1e-5f);
      // Compared by the angle between them, not by components, because a quaternion and its
      // negation describe the same rotation.
      EXPECT_LT(Quaternion::Angle(r.rotation, w.rotation), 0.1f);  // degrees
      EXPECT_LT((r.scale - w.scale).magnitude(), 1e-5f);
    }
  }
  // Bounds cover every placement: the box placed at x = -4 and scaled twice reaches past x = -5.
  EXPECT_GT(read->parts[1].boundsRadius, 4.0f);
}

TEST(ModelFileTest, TheSameModelAlwaysGivesTheSameBytes) {
  EXPECT_EQ(ModelFile::Encode(TwoPartModel()), ModelFile::Encode(TwoPartModel()));
  Model moved = TwoPartModel();
  moved.parts[1].placements[0].position.x += 0.5f;
  // Guards against an encoder that passes the check above by ignoring its input: moving one
  // placement by half a unit must change the bytes.
  EXPECT_NE(ModelFile::Encode(moved), ModelFile::Encode(TwoPartModel()));
}

TEST(ModelFileTest, BrokenFilesAreRefusedWithAReason) {
  testing_support::TemporaryFolder folder;
  const std::vector<std::uint8_t> good = ModelFile::Encode(TwoPartModel());
  const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  std::vector<std::uint8_t> wrongLength = good;
  // A binary glTF header stores the total length as a little-endian number at byte 8, so this
  // alters its lowest byte. The cast wraps, for example 230 + 40 becomes 14, and the result
  // differs from the original whatever that byte was.
  wrongLength[8] = static_cast<std::uint8_t>(wrongLength[8] + 40);  // the header's total length
  const std::string text = "this is not a model";
  // Has a material but no parts, so it encodes without trouble and must be refused for its content
  // instead.
  Model empty;
  empty.materials = {{"Only", Color::white, 0, 0, ""}};
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty.glb", {}},
      {"text.glb", {text.begin(), text.end()}},
      {"cut.glb", cut},
      {"length.glb", wrongLength},
      {"nomeshes.glb", ModelFile::Encode(empty)},
  };
  for (const auto& c : cases) {
    WriteBytes(folder / c.name, c.bytes);
    // Declared inside the loop so that each file has to supply its own reason.
    std::string error;
    EXPECT_FALSE(ModelFile::Read(folder / c.name, error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  std::string error;
  EXPECT_FALSE(ModelFile::Read(folder / "missing.glb", error));
  EXPECT_EQ(error, "no such file");
}

TEST(ModelFileTest, AFileThatCannotBeReadIsLoggedByNameAndStandsInAsABlock) {
  testing_support::TemporaryFolder folder;
  // An entry left by another test could hide the read, and with it the log message counted below.
  ModelFile::ClearCache();
  Log::SetConsole(false);
  LogCapture log;
  const auto path = folder / "Missing.glb";
  auto first = ModelFile::Load(path);
  auto second = ModelFile::Load(path);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->standIn);
  EXPECT_EQ(first, second);  // read (and reported) once
  EXPECT_GT(first->TriangleCount(), 0);
  int reports = 0;
  // Counts matching lines instead of asking whether one exists, as a second report from the second
  // Load would be the failure.
  for (const std::string& line : log.Texts())
    if (line.find("Model " + path.string() + " could not be read") != std::string::npos) ++reports;
  EXPECT_EQ(reports, 1);
  ModelFile::ClearCache();
}

TEST(ModelFileTest, LoadSharesOneModelPerFile) {
  testing_support::TemporaryFolder folder;
  ModelFile::ClearCache();
  ASSERT_TRUE(ModelFile::Write(folder / "a.glb", TwoPartModel()));
  auto a = ModelFile::Load(folder / "a.glb");
  EXPECT_FALSE(a->standIn);
  // Compares the handles, not the contents: the second call must return the very same model.
  EXPECT_EQ(a, ModelFile::Load(folder / "a.glb"));
  EXPECT_EQ(a->source, (folder / "a.glb").string());
  ModelFile::ClearCache();
}

TEST(MeshBuilderTest, SharedCornersAreMergedAndFacesPointOutwards) {
  MeshBuilder box;
  box.AddBox({0, 0, 0}, {2, 2, 2});
  const Mesh mesh = box.Build();
  EXPECT_TRUE(mesh.IsValid());
  EXPECT_EQ(mesh.triangleCount(), 12);
  EXPECT_EQ(mesh.positions.size(), 24u);  // four corners a face, each face its own normal
  // The box surrounds the origin, so a corner's position points outwards and its product with an
  // outward normal is positive.
  for (size_t i = 0; i < mesh.positions.size(); ++i)
    EXPECT_GT(Vector3::Dot(mesh.normals[i], mesh.positions[i]), 0.0f) << i;
  EXPECT_TRUE(mesh.uvs.empty());
}

}  // namespace
}  // namespace engine
