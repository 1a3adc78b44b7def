/*
 * Checks the comparison of two pictures, which yields a mean difference and the share of pixels
 * that clearly differ, and the picture that marks those pixels. Each case changes a plain grey
 * picture in a known way, so the expected share can be counted by hand.
 */
#include "engine/image/ImageCompare.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr Color32 kGrey{100, 100, 100, 255};

// 40 by 30 makes the 1200 pixels by which the expected share is divided below.
Picture Grey() { return Picture(40, 30, kGrey); }

TEST(ImageCompareTest, SmallShadesPassAndClearChangesAreCounted) {
  const struct {
    const char* what;
    int shade;      // added to every pixel's red
    int patch;      // side of a square painted white
    bool within;
  } cases[] = {
      {"the same picture", 0, 0, true},
      {"a shade lighter everywhere", 2, 0, true},
      {"a tiny patch changed", 0, 2, true},
      {"a car's worth of pixels moved", 0, 12, false},
      {"every pixel far off", 60, 0, false},
  };
  for (const auto& c : cases) {
    Picture picture = Grey();
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        picture.SetPixel(x, y, Color32{static_cast<std::uint8_t>(kGrey.r + c.shade), kGrey.g, kGrey.b, 255});
    for (int y = 0; y < c.patch; ++y)
      for (int x = 0; x < c.patch; ++x) picture.SetPixel(x, y, Color32{255, 255, 255, 255});
    const ImageDifference d = CompareImages(Grey(), picture);
    // Both limits must hold. A patch of side 2 changes 4 of 1200 pixels, about 0.0033 and under
    // 0.01; one of side 12 changes 144, or 0.12.
    EXPECT_EQ(d.Within(3.0, 0.01), c.within) << c.what << ": mean " << d.meanDifference << ", share " << d.differingShare;
    // A shade counts as a clear difference only above 24, and then in every pixel. No case
    // combines a shade with a patch.
    EXPECT_NEAR(d.differingShare, c.shade > 24 ? 1.0 : c.patch * c.patch / 1200.0, 1e-9) << c.what;
  }
}

TEST(ImageCompareTest, PicturesOfOtherSizesNeverMatch) {
  // The same number of pixels with the sides swapped, so comparing counts would not be enough.
  const ImageDifference d = CompareImages(Grey(), Picture(30, 40, kGrey));
  EXPECT_FALSE(d.sameSize);
  EXPECT_FALSE(d.Within(255, 1));
  // Two empty pictures do not match either, even at the widest limits.
  EXPECT_FALSE(CompareImages(Picture(), Picture()).Within(255, 1));
}

TEST(ImageCompareTest, TheDifferencePictureMarksWhatDiffers) {
  Picture picture = Grey();
  picture.SetPixel(3, 4, Color32{0, 0, 0, 255});
  const Picture marks = DifferenceImage(Grey(), picture);
  EXPECT_EQ(marks.GetPixel(3, 4), (Color32{255, 0, 0, 255}));
  // Matching pixels are shown darker, 100 becoming 33, so the red marks stand out.
  EXPECT_EQ(marks.GetPixel(5, 5), (Color32{33, 33, 33, 255}));
}

}  // namespace
}  // namespace engine
