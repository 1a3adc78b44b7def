/*
 * Checks where UI frames land in screen pixels under the fixture's 1000 x 500 root canvas. Tests
 * build frames with the fixture's helper, change anchors, pivot, scale, rotation or sprite, and
 * read back corners, point hits, pivot position or size. No frame of the loop runs between a
 * change and a read, so the getters have to reflect field writes at once. Parent transforms and
 * the canvas scale factor feed into the results, which is why several tests move or scale a parent
 * and measure the child.
 */
#include "engine/log/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Sprite.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine {
namespace {

using RectTransformTest = testing::UiFixture;

// Corner 0 is the bottom-left and corner 2 the top-right of an unrotated frame, so these two fix
// the whole rectangle. The tolerance of a thousandth of a pixel absorbs float error from the
// transform chain.
void ExpectCorners(const RectTransform* rect, Vector2 min, Vector2 max) {
  const auto corners = rect->GetWorldCorners();
  EXPECT_TRUE(Vector2::ApproxEqual(corners[0], min, 1e-3f)) << corners[0];
  EXPECT_TRUE(Vector2::ApproxEqual(corners[2], max, 1e-3f)) << corners[2];
}

TEST_F(RectTransformTest, RootCanvasCoversTheScreenWhateverItsFields) {
  auto* root = canvas->GetComponent<RectTransform>();
  root->sizeDelta = {3, 3};
  root->anchoredPosition = {40, 40};
  ExpectCorners(root, {0, 0}, {1000, 500});
}

// Each edge is the anchor point plus position, less the pivot's share of the size. For "centred"
// the anchor is (500, 250), the position moves it to (510, 270), and half of 100 x 50 comes off,
// giving (460, 245). Where the anchors differ, size is added to the span between them: 1000 - 20 =
// 980 wide, hence 10 to 990.
TEST_F(RectTransformTest, AnchorsPivotPositionAndSizePlaceTheFrame) {
  struct Case {
    const char* label;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Vector2 min, max;
  };
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {460, 245}, {560, 295}},
      {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10}, {990, 490}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {100, 100}, {5, 5}, {105, 105}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}, {950, 450}, {1000, 500}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80}, {0, 0}, {1000, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RectTransform* rect = Frame(c.label, canvas, c.position, c.size);
    // The helper leaves anchors and pivot at the centre, so all three are overwritten before the
    // first read.
    rect->anchorMin = c.anchorMin;
    rect->anchorMax = c.anchorMax;
    rect->pivot = c.pivot;
    ExpectCorners(rect, c.min, c.max);
    EXPECT_TRUE(rect->ContainsScreenPoint((c.min + c.max) * 0.5f));
    EXPECT_FALSE(rect->ContainsScreenPoint(c.max + Vector2(1, 1)));
  }
}

TEST_F(RectTransformTest, ChildFramesFollowTheirParent) {
  RectTransform* panel = Frame("panel", canvas, {0, 0}, {200, 200});  // 400..600 x 150..350
  RectTransform* corner = Frame("corner", panel, {0, 0}, {50, 50});
  corner->anchorMin = corner->anchorMax = corner->pivot = {1, 1};
  ExpectCorners(corner, {550, 300}, {600, 350});
  panel->anchoredPosition = {-100, 0};
  ExpectCorners(corner, {450, 300}, {500, 350});
  panel->transform()->SetLocalScale({2, 2, 1});  // scales about the panel's pivot (400, 250)
  // After the move the panel spans 300..500 x 150..350. Doubling it about (400, 250) gives
  // 200..600 x 50..450, and the child in its top-right corner grows from 50 to 100 pixels.
  ExpectCorners(corner, {500, 350}, {600, 450});
}

TEST_F(RectTransformTest, RotationTurnsTheFrameAboutItsPivot) {
  RectTransform* bar = Frame("bar", canvas, {0, 0}, {200, 20});  // centred at (500, 250)
  EXPECT_TRUE(bar->ContainsScreenPoint({590, 250}));
  EXPECT_FALSE(bar->ContainsScreenPoint({500, 340}));
  // A quarter turn swaps the extents: 400..600 x 240..260 becomes 490..510 x 150..350, so the
  // points tested before change sides.
  bar->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
  EXPECT_FALSE(bar->ContainsScreenPoint({590, 250}));
  EXPECT_TRUE(bar->ContainsScreenPoint({500, 340}));
  EXPECT_TRUE(bar->ContainsScreenPoint({500, 160}));
  EXPECT_TRUE(Vector2::ApproxEqual(bar->position(), {500, 250}, 1e-3f));
}

TEST_F(RectTransformTest, CanvasScaleFactorMapsCanvasPixelsToScreenPixels) {
  canvas->scaleFactor = 2.0f;  // a 500 x 250 canvas on a 1000 x 500 screen
  RectTransform* corner = Frame("corner", canvas, {0, 0}, {50, 50});
  corner->anchorMin = corner->anchorMax = corner->pivot = {1, 1};
  // The size of 50 is in canvas pixels, so it covers 100 screen pixels, back from the screen's
  // top-right corner.
  ExpectCorners(corner, {900, 400}, {1000, 500});
}

TEST_F(RectTransformTest, SetPositionPutsThePivotOnAScreenPoint) {
  RectTransform* panel = Frame("panel", canvas, {100, 0}, {200, 200});
  panel->transform()->SetLocalScale({2, 2, 1});
  RectTransform* button = Frame("button", panel, {10, 10}, {20, 20});
  // The parent's offset and scale have to be undone. The panel's pivot is at (600, 250), so the
  // target is (-477, -205) away on screen, or (-238.5, -102.5) in the panel's doubled units.
  button->SetPosition({123, 45});
  EXPECT_TRUE(Vector2::ApproxEqual(button->position(), {123, 45}, 1e-3f));
  EXPECT_TRUE(Vector2::ApproxEqual(button->sizeDelta, {20, 20}));
}

TEST_F(RectTransformTest, SizeWithCurrentAnchorsWorksOnStretchedFrames) {
  RectTransform* strip = Frame("strip", canvas, {0, 0}, {0, 0});
  strip->anchorMin = {0, 0};
  strip->anchorMax = {1, 0};
  // Axis 0 is horizontal and 1 vertical. The anchors already span 1000 pixels across, so a width
  // of 600 needs a size delta of -400, while the height has no span and takes 40 directly.
  strip->SetSizeWithCurrentAnchors(0, 600);
  strip->SetSizeWithCurrentAnchors(1, 40);
  EXPECT_TRUE(Vector2::ApproxEqual(strip->size(), {600, 40}));
}

TEST_F(RectTransformTest, ImagesGetAFrameAndTakeTheirSpriteSize) {
  Object* o = Object::Create("icon");
  o->transform()->SetParent(canvas->transform(), false);
  Image* icon = o->AddComponent<Image>();
  ASSERT_NE(icon->rectTransform(), nullptr);
  // Stretches the image on purpose: the native size can only hold if SetNativeSize brings the
  // anchors together again.
  icon->rectTransform()->anchorMax = {1, 1};
  icon->sprite = Sprite("speed_trap", {64, 32});
  icon->SetNativeSize();
  EXPECT_EQ(icon->rectTransform()->anchorMax, icon->rectTransform()->anchorMin);
  EXPECT_TRUE(Vector2::ApproxEqual(icon->rectTransform()->size(), {64, 32}));

  LogCapture log;
  // A sprite without a known size must leave the frame at its earlier 64 x 32 and log the problem
  // instead of collapsing the image to nothing.
  icon->sprite = Sprite("unknown");
  icon->SetNativeSize();
  EXPECT_TRUE(Vector2::ApproxEqual(icon->rectTransform()->size(), {64, 32}));
  EXPECT_TRUE(log.Contains("UI: image icon has no sprite size for its native size"));
}

}  // namespace
}  // namespace engine
