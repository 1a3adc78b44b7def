// The committed models and pictures are what their sources make, byte for byte, and every one of them
// loads (a failure names the file).
#include "engine/image/ImageFile.h"
#include "engine/log/Log.h"
#include "engine/render/ModelFile.h"
#include "engine/storage/Files.h"
#include "engine/storage/Folders.h"
#include "game/art/ArtBuild.h"

#include <gtest/gtest.h>

#include <set>

namespace game::art {
namespace {

// Builds all the art once for the whole suite, in memory, and lets the tests read the shared
// result. They must not change it, since a later test would see the change.
class ArtRebuildTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::Log::SetConsole(false);
    std::string error;
    built = new std::vector<ArtFile>;
    // A failed build is only noted here; each test asserts ok first and so reports the reason
    // itself.
    ok = BuildAllArt(engine::Folders::AssetsPath(), *built, error);
    why = error;
  }
  static void TearDownTestSuite() { delete built; }
  static inline std::vector<ArtFile>* built = nullptr;
  static inline bool ok = false;
  static inline std::string why;
};

TEST_F(ArtRebuildTest, EveryCommittedFileIsWhatItsSourceMakes) {
  ASSERT_TRUE(ok) << why;
  // With an empty list the loop below would check nothing and the test would pass.
  ASSERT_FALSE(built->empty());
  for (const ArtFile& file : *built) {
    const auto path = engine::Folders::AssetsPath() / file.path;
    const auto committed = engine::Files::ReadAllBytes(path);
    ASSERT_TRUE(committed) << path << " is missing: run corsavia-tools art build";
    // Compared inside EXPECT_TRUE, so a mismatch prints the path and not the bytes of both files.
    // The loop then goes on to the next file.
    EXPECT_TRUE(*committed == file.bytes) << path << " differs from what its source makes: run corsavia-tools art build";
  }
}

// The reverse of the test above: it starts from the files on disk and looks for each in the build,
// which finds leftovers of a removed or renamed source.
TEST_F(ArtRebuildTest, NoModelOrPictureLiesAroundWithoutASource) {
  ASSERT_TRUE(ok) << why;
  std::set<std::filesystem::path> made;
  for (const ArtFile& file : *built) made.insert(file.path);
  const auto art = engine::Folders::AssetsPath() / "art";
  for (const char* folder : {"models", "textures"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(art / folder)) {
      if (!entry.is_regular_file()) continue;
      // The built paths are relative to the assets folder, so the found path has to be made
      // relative to it too before the lookup.
      const auto relative = std::filesystem::relative(entry.path(), engine::Folders::AssetsPath());
      EXPECT_TRUE(made.count(relative)) << entry.path() << " is not made by any source";
    }
  }
}

TEST_F(ArtRebuildTest, EveryModelAndEveryPictureItNamesLoads) {
  ASSERT_TRUE(ok) << why;
  engine::LogCapture log;
  int models = 0;
  for (const ArtFile& file : *built) {
    const auto path = engine::Folders::AssetsPath() / file.path;
    // Whatever is not a .png must read as a model.
    if (path.extension() == ".png") {
      EXPECT_TRUE(engine::ImageFile::ReadPng(path)) << path << " does not load";
      continue;
    }
    std::string error;
    const auto model = engine::ModelFile::Read(path, error);
    ASSERT_TRUE(model) << path << " does not load: " << error;
    ++models;
    EXPECT_GT(model->TriangleCount(), 0) << path;
    for (const auto& material : model->materials) {
      if (material.texture.empty()) continue;
      // A material names its picture relative to the folder of the model file.
      const auto picture = path.parent_path() / material.texture;
      EXPECT_TRUE(engine::ImageFile::ReadPng(picture)) << path << " names " << picture << ", which does not load";
    }
  }
  // At least 23 models, so a build that quietly lost some fails here.
  EXPECT_GE(models, 14 + 7 + 2);  // the cars, the tracks, the showroom
}

}  // namespace
}  // namespace game::art
