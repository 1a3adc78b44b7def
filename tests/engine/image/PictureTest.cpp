/*
 * Draws on small pictures and reads single pixels back, then writes pictures to PNG files and
 * compares the pixels read back with those written. The drawing tests touch no files; the PNG
 * round trips work in a temporary folder, and a LogCapture collects what the refused calls log.
 */
#include "engine/image/Picture.h"
#include "engine/image/ImageFile.h"
#include "engine/log/Log.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace engine {
namespace {

const Color32 kRed{255, 0, 0, 255};

TEST(Picture, TrianglesCoverThePixelsWhoseCentresTheyHoldWhicheverWayTheyWind) {
  for (bool clockwise : {true, false}) {
    Picture image(10, 10);
    Vector2 a(0, 0), b(10, 0), c(0, 10);
    if (clockwise) image.FillTriangle(a, b, c, kRed);
    else image.FillTriangle(a, c, b, kRed);
    // Pixel (8, 0) has its centre at (8.5, 0.5), whose sum 9 lies below the diagonal x + y = 10,
    // so it is painted; (8, 8) has the sum 17 and stays clear.
    EXPECT_EQ(image.GetPixel(1, 1), kRed);
    EXPECT_EQ(image.GetPixel(8, 0), kRed);
    EXPECT_EQ(image.GetPixel(8, 8).a, 0);  // beyond the diagonal
  }
}

TEST(Picture, ShapesReachingBeyondThePictureAreClipped) {
  Picture image(4, 4);
  image.FillCircle(Vector2(-100, -100), 1000, kRed);
  image.DrawLine(Vector2(-50, 2), Vector2(50, 2), 1, Color32{0, 255, 0, 255});
  EXPECT_EQ(image.GetPixel(3, 3), kRed);
  EXPECT_EQ(image.GetPixel(0, 2), (Color32{0, 255, 0, 255}));
}

TEST(Picture, HalfTransparentPaintBlendsOverWhatIsThere) {
  Picture image(1, 1, Color32{0, 0, 255, 255});
  // Alpha 128 weighs the red by 128/255 and the blue beneath by 127/255, giving 128 and 127; the
  // margin of 1 leaves room for rounding.
  image.BlendPixel(0, 0, Color32{255, 0, 0, 128});
  Color32 p = image.GetPixel(0, 0);
  EXPECT_NEAR(p.r, 128, 1);
  EXPECT_NEAR(p.b, 127, 1);
  EXPECT_EQ(p.a, 255);
}

TEST(ImageFile, APngReadsBackPixelForPixel) {
  const testing_support::TemporaryFolder temporary;
  const std::filesystem::path file = temporary / "image.png";
  // The background is fully transparent yet has a colour, which must survive the file too, since
  // whole pixels are compared.
  Picture image(7, 5, Color32{10, 20, 30, 0});
  image.SetPixel(6, 4, Color32{1, 2, 3, 4});
  image.DrawLine(Vector2(0, 0), Vector2(7, 5), 2, kRed);
  for (ImageFile::PngCompression compression : {ImageFile::PngCompression::Small, ImageFile::PngCompression::Fast}) {
    ASSERT_TRUE(ImageFile::WritePng(file, image, compression));
    std::optional<Picture> back = ImageFile::ReadPng(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 7);
    EXPECT_EQ(back->height(), 5);
    EXPECT_EQ(back->pixels(), image.pixels()) << static_cast<int>(compression);
  }
}

// A fast PNG of few colours is a palette of 1, 2, 4 or 8 bits a pixel; of more, full RGBA. Either way
// it reads back pixel for pixel, see-through colours included.
TEST(ImageFile, AFastPngOfAnyNumberOfColoursReadsBackPixelForPixel) {
  const testing_support::TemporaryFolder temporary;
  const std::filesystem::path file = temporary / "image.png";
  // The counts lie around 2, 4, 16 and 256, where a palette needs more bits or no longer suffices.
  // The 1189 pixels form 397 runs, so 1000 yields 397 colours, still too many for a palette.
  for (int colours : {1, 2, 3, 4, 5, 16, 17, 255, 256, 257, 1000}) {
    Picture image(41, 29);
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        // Runs of a colour and jumps between them, so both ways of finding a colour are taken.
        const int c = ((y * image.width() + x) / 3 * 7) % colours;
        // The high bits of c go into green: c = 0 and c = 256 share red 0, blue 255 and alpha 0
        // and differ in green alone, so transparent pixels may not be merged.
        image.SetPixel(x, y, Color32{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                                     static_cast<std::uint8_t>(255 - c % 256), static_cast<std::uint8_t>(c % 2 ? 255 : c % 256)});
      }
    }
    ASSERT_TRUE(ImageFile::WritePng(file, image, ImageFile::PngCompression::Fast));
    std::optional<Picture> back = ImageFile::ReadPng(file);
    ASSERT_TRUE(back) << colours;
    EXPECT_EQ(back->pixels(), image.pixels()) << colours << " colours";
  }
}

TEST(ImageFile, ProblemsAreLoggedAndReported) {
  LogCapture log;
  EXPECT_FALSE(ImageFile::WritePng("/tmp/empty.png", Picture()));
  EXPECT_TRUE(log.Contains("/tmp/empty.png: an empty picture is not written"));
  const testing_support::TemporaryFolder temporary;
  const std::filesystem::path file = temporary / "notpng.png";
  { FILE* f = fopen(file.c_str(), "w"); fputs("hello", f); fclose(f); }
  EXPECT_FALSE(ImageFile::ReadPng(file));
  EXPECT_EQ(log.Lines().size(), 2u);
}

}  // namespace
}  // namespace engine
