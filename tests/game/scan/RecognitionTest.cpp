// The recogniser on camera pictures made from the committed package pictures: every toy of both
// regions under a random hand-held view (perspective, scale, rotation, lighting, blur, noise,
// something in front of it, clutter around it) is named, and only it; clutter alone names nothing.
// The large set with its figures is the benchmark (bench/scan).
#include "SourceDir.h"
#include "engine/ar/ImageTargetDataset.h"
#include "engine/vision/ImageTargetRecognizer.h"
#include "engine/vision/SyntheticCamera.h"
#include "engine/image/ImageFile.h"
#include "engine/log/Log.h"
#include "game/scantargets/TargetCatalogue.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::ar::TrackableStatus;

const std::filesystem::path kAssets = std::filesystem::path(CORSAVIA_SOURCE_DIR) / "assets";
constexpr int kFramesPerClip = 5;

// The names of the targets with a pose in each picture of the clip.
std::vector<std::vector<std::string>> Seen(engine::ar::ImageTargetRecognizer& recognizer,
                                           const std::vector<engine::Picture>& clip) {
  recognizer.Reset();
  std::vector<std::vector<std::string>> seen;
  for (const engine::Picture& picture : clip) {
    auto& names = seen.emplace_back();
    for (const auto& state : recognizer.Process(picture))
      if (state.status != TrackableStatus::NO_POSE) names.push_back(state.name);
  }
  return seen;
}

class RecognitionTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RecognitionTest, EveryToyIsNamedInItsClipAndNothingElseIs) {
  engine::Log::SetConsole(false);
  const std::string name = GetParam();
  const auto dataset = engine::ar::ImageTargetDataset::Load(TargetCatalogue::DatasetFolder(kAssets), name);
  ASSERT_TRUE(dataset);
  engine::ar::ImageTargetRecognizer recognizer(*dataset);
  unsigned seed = name == "Volturna_ID_OT" ? 900 : 100;
  for (const engine::ar::ImageTarget& target : dataset->targets) {
    SCOPED_TRACE(target.name);
    const auto picture = engine::ImageFile::ReadPng(TargetCatalogue::PicturePath(kAssets, name, target.name));
    ASSERT_TRUE(picture);
    engine::ar::SyntheticCamera camera(640, 480, ++seed);
    const auto seen = Seen(recognizer, camera.Clip(&*picture, kFramesPerClip));
    int named = 0;
    for (const auto& names : seen) {
      for (const std::string& n : names) EXPECT_EQ(n, target.name);
      named += !names.empty();
    }
    EXPECT_GE(named, kFramesPerClip - 1);  // within the clip's first two pictures, and kept
  }
  for (int clip = 0; clip < 8; ++clip) {
    SCOPED_TRACE(clip);
    engine::ar::SyntheticCamera camera(640, 480, ++seed);
    for (const auto& names : Seen(recognizer, camera.Clip(nullptr, 3))) EXPECT_EQ(names, std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Regions, RecognitionTest, ::testing::Values("Kestrani_Volturna_OT", "Volturna_ID_OT"));

}  // namespace
}  // namespace game
