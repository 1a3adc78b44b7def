// Every track picture the loading screen and the challenge list name is drawn and loads.
#include "engine/image/ImageFile.h"
#include "engine/log/Log.h"
#include "engine/storage/Folders.h"

#include <gtest/gtest.h>

#include <string>

namespace game::art {
namespace {

TEST(TrackPicturesTest, EveryPictureTheScreensNameIsThereAndLoads) {
  engine::Log::SetConsole(false);
  const auto folder = engine::Folders::AssetsPath() / "art" / "pictures";
  const struct {
    const char* kind;
    std::vector<const char*> variants;
  } tracks[] = {{"Circuit", {"A", "B", "C", "D", "TestDrive"}}, {"Coast", {"A"}}};
  for (const auto& track : tracks) {
    for (const char* variant : track.variants) {
      const std::string kind = track.kind;
      for (const std::string& name : {"Loading_" + kind + variant, "ChallengeBg_" + kind + variant,
                                      "ChallengeBg_" + kind + "Locked" + variant}) {
        const auto path = folder / (name + ".png");
        const auto picture = engine::ImageFile::ReadPng(path);
        ASSERT_TRUE(picture) << path << " does not load: run corsavia-tools art pictures under xvfb-run";
        EXPECT_GE(picture->width(), 640) << path;
        // Drawn, not blank: the sky's top row differs from the road's bottom row.
        EXPECT_NE(picture->GetPixel(picture->width() / 2, 2), picture->GetPixel(picture->width() / 2, picture->height() - 3))
            << path;
      }
    }
  }
}

}  // namespace
}  // namespace game::art
