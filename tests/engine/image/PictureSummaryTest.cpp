/*
 * Checks a summary that answers, for a rectangle of a picture, whether it is opaque, whether it
 * has one colour, and which. A slow scan of the pixels gives the reference answer, and a small
 * picture makes it cheap to compare the two over a full range of rectangles. Named cases then
 * spell out the typical regions. Rectangles are half-open: x1 and y1 lie just outside.
 */
#include "engine/image/PictureSummary.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace engine {
namespace {

const Color32 kGrey{120, 120, 130, 255};
const Color32 kRed{255, 0, 0, 255};

// Grey, with a see-through corner, a red square, and a pixel that differs from the grey in alpha alone.
Picture Fixture() {
  Picture picture(7, 5, kGrey);
  picture.SetPixel(0, 0, Color32{0, 0, 0, 0});
  for (int y = 2; y < 4; ++y)
    for (int x = 3; x < 5; ++x) picture.SetPixel(x, y, kRed);
  // An alpha of 254 is enough to make a region neither opaque nor uniform, which catches a summary
  // that ignores alpha.
  picture.SetPixel(6, 4, Color32{120, 120, 130, 254});
  return picture;
}

// The region's look found pixel by pixel.
PictureRegionLook Scan(const Picture& picture, int x0, int y0, int x1, int y1) {
  // Clips to the picture first, so parts beyond the edges have no say in the result. A region left
  // empty returns a default look.
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, picture.width()), y1 = std::min(y1, picture.height());
  PictureRegionLook look;
  if (x1 <= x0 || y1 <= y0) return look;
  look.opaque = look.uniform = true;
  look.color = picture.GetPixel(x0, y0);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      look.opaque = look.opaque && picture.GetPixel(x, y).a == 255;
      look.uniform = look.uniform && picture.GetPixel(x, y) == look.color;
    }
  // One colour means nothing for a mixed region, so the first pixel's is cleared.
  if (!look.uniform) look.color = Color32{0, 0, 0, 0};
  return look;
}

TEST(PictureSummary, EveryRegionIsSeenAsItsPixelsAre) {
  const Picture picture = Fixture();
  const PictureSummary summary(picture);
  // Every rectangle, those reaching past the edges and the empty ones too.
  for (int x0 = -1; x0 <= 8; ++x0)
    for (int x1 = x0; x1 <= 8; ++x1)
      for (int y0 = -1; y0 <= 6; ++y0)
        for (int y1 = y0; y1 <= 6; ++y1) {
          // Bounds run from one before the picture to one past it, and x1 and y1 start at x0 and
          // y0, which brings in the empty regions.
          const PictureRegionLook expected = Scan(picture, x0, y0, x1, y1), got = summary.Look(x0, y0, x1, y1);
          SCOPED_TRACE(::testing::Message() << "[" << x0 << "," << x1 << ") x [" << y0 << "," << y1 << ")");
          EXPECT_EQ(got.opaque, expected.opaque);
          EXPECT_EQ(got.uniform, expected.uniform);
          // The colour is part of the answer only for a uniform region.
          if (expected.uniform) {
            EXPECT_EQ(got.color, expected.color);
          }
        }
}

TEST(PictureSummary, NamedRegionsOfThePicture) {
  // Built from a temporary that is gone after this statement, so the summary must hold what it
  // needs and not refer back to the picture.
  const PictureSummary summary(Fixture());
  struct Case {
    const char* what;
    int x0, y0, x1, y1;
    // Independent answers: grey and red together are opaque but not uniform.
    bool opaque, uniform;
  };
  const Case cases[] = {
      {"the red square alone", 3, 2, 5, 4, true, true},
      {"grey round the square", 1, 1, 3, 5, true, true},
      {"grey and red", 2, 2, 5, 4, true, false},
      {"the see-through corner", 0, 0, 2, 2, false, false},
      {"grey beside a pixel unlike it in alpha only", 5, 3, 7, 5, false, false},
      {"the whole picture", 0, 0, 7, 5, false, false},
  };
  for (const Case& c : cases) {
    const PictureRegionLook look = summary.Look(c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(look.opaque, c.opaque) << c.what;
    EXPECT_EQ(look.uniform, c.uniform) << c.what;
  }
  // The square covers x 3 to 4 and y 2 to 3, so these bounds fit it exactly.
  EXPECT_EQ(summary.Look(3, 2, 5, 4).color, kRed);
}

}  // namespace
}  // namespace engine
