/*
 * Checks screenshots with and without a source for the screen's picture. A provider function
 * stands in for the screen; with none set, capture gives an empty picture, logs why and leaves no
 * file behind.
 */
#include "engine/render/ScreenCapture.h"

#include "engine/image/ImageFile.h"
#include "engine/log/Log.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace engine {
namespace {

class ScreenCaptureTest : public ::testing::Test {
 protected:
  ScreenCaptureTest() { Log::SetConsole(false); }
  // The provider is shared by the process, and the headless test relies on there being none.
  ~ScreenCaptureTest() override { ScreenCapture::SetProvider(nullptr); }
  // A folder of its own: CTest runs the cases of this fixture in parallel processes.
  testing_support::TemporaryFolder temporary;
  // Must stay declared after the temporary folder, since members are initialised in declaration
  // order and this reads its path.
  const std::filesystem::path folder = temporary.Path();
};

TEST_F(ScreenCaptureTest, HeadlessCaptureIsEmptyAndWritesNoFile) {
  LogCapture log;
  EXPECT_EQ(ScreenCapture::CaptureScreenshotAsTexture().width(), 0);
  EXPECT_TRUE(log.Contains("ScreenCapture: there is no screen to capture"));
  const auto path = folder / "shot.png";
  EXPECT_FALSE(ScreenCapture::CaptureScreenshot(path));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(log.Contains("ScreenCapture: nothing captured, " + path.string() + " not written"));
}

TEST_F(ScreenCaptureTest, CaptureWritesWhatTheScreenGives) {
  ScreenCapture::SetProvider([] {
    Picture image(4, 2, Color32{10, 20, 30, 255});
    // One odd pixel in a corner makes orientation visible: a picture mirrored or upside down would
    // no longer have red at (3, 0).
    image.SetPixel(3, 0, Color32{200, 0, 0, 255});
    return image;
  });
  const auto path = folder / "shot.png";
  ASSERT_TRUE(ScreenCapture::CaptureScreenshot(path));
  const auto read = ImageFile::ReadPng(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->width(), 4);
  EXPECT_EQ(read->GetPixel(3, 0), (Color32{200, 0, 0, 255}));
  EXPECT_EQ(read->GetPixel(0, 1), (Color32{10, 20, 30, 255}));
}

}  // namespace
}  // namespace engine
