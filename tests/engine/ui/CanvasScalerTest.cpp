// A layout authored at 1280 x 720 on other screens: the scale factor is the smaller of the two ratios,
// so the canvas is at least the reference in both directions, and a widget pinned to a corner stays on
// the screen, where the pointer finds it.
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiRaycast.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine {
namespace {

class CanvasScalerTest : public testing::UiFixture {};

TEST_F(CanvasScalerTest, TheSmallerRatioOfTheScreenToTheReference) {
  struct Case {
    int width, height;
    float scale;
  };
  const Case cases[] = {
      {1280, 720, 1.0f},    {1920, 1080, 1.5f}, {800, 600, 0.625f},  // 4:3 is bound by its width
      {720, 1280, 0.5625f}, {2560, 1080, 1.5f},  // an ultra-wide screen by its height
      {0, 720, 1.0f},       {1280, -5, 1.0f},   // no screen yet
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(CanvasScaler::ScaleFor({1280, 720}, c.width, c.height), c.scale) << c.width << "x" << c.height;
  EXPECT_FLOAT_EQ(CanvasScaler::ScaleFor({0, 720}, 800, 600), 1.0f) << "a reference without size changes nothing";
}

TEST_F(CanvasScalerTest, ACornerWidgetStaysOnTheScreenAndIsHitWhereItIsDrawn) {
  Screen::SetResolution(800, 600);
  auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
  EXPECT_FLOAT_EQ(canvas->scaleFactor, 0.625f) << "applied at once, before the first frame";
  // 200 x 100 canvas pixels against the top-right corner.
  RectTransform* corner = Frame("corner", canvas, {0, 0}, {200, 100});
  corner->anchorMin = corner->anchorMax = corner->pivot = {1, 1};
  corner->gameObject()->AddComponent<Image>();
  const auto corners = corner->GetWorldCorners();
  EXPECT_NEAR(corners[2].x, 800, 1e-3f);
  EXPECT_NEAR(corners[2].y, 600, 1e-3f);
  EXPECT_NEAR(corners[0].x, 800 - 125, 1e-3f);
  EXPECT_NEAR(corners[0].y, 600 - 62.5f, 1e-3f);
  ASSERT_FALSE(UiRaycast::All({740, 570}).empty());
  EXPECT_EQ(UiRaycast::All({740, 570}).front().gameObject->name(), "corner");
  EXPECT_TRUE(UiRaycast::All({660, 570}).empty()) << "left of its drawn place";
  // The window grows: the next frame follows.
  Screen::SetResolution(1920, 1080);
  Frames(1);
  EXPECT_FLOAT_EQ(canvas->scaleFactor, 1.5f);
  scaler->referenceResolution = {0, 0};
  Frames(1);
  EXPECT_FLOAT_EQ(canvas->scaleFactor, 1.0f);
}

}  // namespace
}  // namespace engine
