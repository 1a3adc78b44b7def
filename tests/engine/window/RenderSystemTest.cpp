#include "VirtualDisplay.h"
#include "WindowProbe.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/image/ImageFile.h"
#include "engine/image/Picture.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/input/SdlInputSource.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/window/RenderSystem.h"
#include "engine/window/UiCover.h"
#include "tests/support/TemporaryFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

using testing::Pixels;
namespace WindowProbe = testing::WindowProbe;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
const Color32 kBlueSky{0, 0, 255, 255};

bool IsRed(Color32 c) { return c.r > 100 && c.g < 40 && c.b < 40; }
bool IsGreen(Color32 c) { return c.g > 100 && c.r < 40 && c.b < 40; }

// A hidden window on the test display with a camera at the origin looking along +z at a blue sky.
class RenderSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DISPLAY();
    Log::SetConsole(false);
    engine = std::make_unique<Engine>();
    InputSystem::Install(*engine);  // the screen's size lives in the input state
    Screen::SetResolution(kWidth, kHeight);
    ASSERT_TRUE(WindowProbe::Open(*engine, kWidth, kHeight));
    ASSERT_EQ(WindowProbe::DrawableWidth(), kWidth);
    camera = MakeCamera("Main Camera", {0, 0, 0});
  }

  Camera* MakeCamera(const std::string& name, Vector3 at) {
    Object* o = Object::Create(name);
    o->transform()->SetPosition(at);
    Camera* c = o->AddComponent<Camera>();
    c->backgroundColor = Color::blue;
    return c;
  }

  // A box with its own mesh, in a colour given by its material's name.
  Object* MakeBox(Vector3 at, const std::string& material) {
    Object* o = Object::Create("Box");
    o->transform()->SetPosition(at);
    o->AddComponent<MeshFilter>()->mesh = Mesh::Box();
    o->AddComponent<MeshRenderer>()->materials = {material};
    return o;
  }

  Canvas* MakeCanvas(int order) {
    Object* o = Object::Create("Canvas");
    o->AddComponent<RectTransform>();
    Canvas* c = o->AddComponent<Canvas>();
    c->sortingOrder = order;
    return c;
  }

  // A frame of `size` with its lower-left corner at `corner` in screen pixels.
  static RectTransform* Frame(Component* parent, Vector2 corner, Vector2 size) {
    Object* o = Object::Create("Widget");
    o->transform()->SetParent(parent->transform(), false);
    auto* rect = o->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
    rect->anchoredPosition = corner;
    rect->sizeDelta = size;
    return rect;
  }

  Pixels Draw() {
    engine->loop().RunFrames(1);
    return WindowProbe::LastFrame();
  }
  // A pixel by screen coordinates (from the bottom-left, as widgets are placed).
  static Color32 At(const Pixels& image, int x, int yFromBottom) { return image.GetPixel(x, kHeight - 1 - yFromBottom); }
  // Picture coordinates -1..1 (x right, y up) to a pixel.
  static Color32 AtNdc(const Pixels& image, float x, float y) {
    return image.GetPixel(static_cast<int>((x + 1) * 0.5f * kWidth), static_cast<int>((1 - y) * 0.5f * kHeight));
  }

  std::unique_ptr<Engine> engine;
  Camera* camera = nullptr;
};

TEST_F(RenderSystemTest, ARedBoxInFrontOfTheCameraFillsTheMiddleOfTheSky) {
  MakeBox({0, 0, 5}, "#FF0000");
  const Pixels frame = Draw();
  ASSERT_EQ(frame.width, kWidth);
  ASSERT_EQ(frame.height, kHeight);
  EXPECT_TRUE(IsRed(AtNdc(frame, 0, 0))) << ::testing::PrintToString(AtNdc(frame, 0, 0).r);
  EXPECT_EQ(AtNdc(frame, 0.9f, 0.9f), kBlueSky);
  EXPECT_EQ(AtNdc(frame, -0.9f, -0.9f), kBlueSky);
  // The camera follows its aspect to the window's.
  EXPECT_FLOAT_EQ(camera->aspect, static_cast<float>(kWidth) / kHeight);
}

TEST_F(RenderSystemTest, TheNearerBoxHidesTheFartherOneWhateverTheOrder) {
  MakeBox({0, 0, 4}, "#00FF00");
  MakeBox({0, 0, 8}, "#FF0000");
  EXPECT_TRUE(IsGreen(AtNdc(Draw(), 0, 0)));
}

TEST_F(RenderSystemTest, WhatIsBehindTheCameraOrSwitchedOffIsNotDrawn) {
  MakeBox({0, 0, -5}, "#FF0000");
  MakeBox({0, 0, 5}, "#FF0000")->SetActive(false);
  const Pixels frame = Draw();
  EXPECT_EQ(AtNdc(frame, 0, 0), kBlueSky);
}

TEST_F(RenderSystemTest, ARendererWithoutAMeshIsTheBoxOfItsCollider) {
  // A car-like body: a long, flat box collider on the root, the renderer on a child.
  Object* car = Object::Create("Car");
  car->transform()->SetPosition({0, 0, 6});
  car->AddComponent<BoxCollider>()->SetSize({6, 0.6f, 1});
  Object* body = Object::Create("Body");
  body->transform()->SetParent(car->transform(), false);
  body->AddComponent<MeshRenderer>()->materials = {"Chrome", "#FF0000"};  // the paint is the last material
  const Pixels frame = Draw();
  // 6 wide at 5.5 ahead reaches about 0.8 of the way to the picture's sides; 0.6 high, about 0.1 up.
  EXPECT_TRUE(IsRed(AtNdc(frame, 0.7f, 0)));
  EXPECT_TRUE(IsRed(AtNdc(frame, -0.7f, 0)));
  EXPECT_EQ(AtNdc(frame, 0, 0.3f), kBlueSky);
}

TEST_F(RenderSystemTest, SolidMeshCollidersWithoutARendererAreTheGround) {
  // A road: a wide strip below the camera running ahead; a trigger volume over it stays invisible.
  camera->transform()->SetPosition({0, 2, 0});
  Object* road = Object::Create("Road");
  road->AddComponent<MeshCollider>()->SetMesh({{-4, 0, 1}, {4, 0, 1}, {4, 0, 200}, {-4, 0, 200}}, {0, 2, 1, 0, 3, 2});
  Object* trigger = Object::Create("Checkpoint");
  auto* volume = trigger->AddComponent<MeshCollider>();
  volume->SetMesh({{-4, 0, 5}, {4, 0, 5}, {4, 4, 5}, {-4, 4, 5}}, {0, 1, 2, 0, 2, 3});
  volume->SetIsTrigger(true);
  Object* car = Object::Create("Car");
  car->transform()->SetPosition({0, 0.5f, 10});
  car->AddComponent<BoxCollider>()->SetSize({2, 1, 4});
  car->AddComponent<MeshRenderer>()->materials = {"#FF0000"};
  const Pixels frame = Draw();
  const Color32 ground = AtNdc(frame, 0, -0.6f);
  EXPECT_GT(ground.r, 60);
  EXPECT_NEAR(ground.r, ground.b, 20);  // grey, not the sky's blue
  EXPECT_EQ(AtNdc(frame, 0, 0.5f), kBlueSky);
  EXPECT_EQ(AtNdc(frame, 0.9f, -0.1f), kBlueSky);  // beside the road, far ahead
  EXPECT_TRUE(IsRed(AtNdc(frame, 0, -0.3f)));       // the car stands on it, seen through the trigger
}

TEST_F(RenderSystemTest, CanvasesDrawInSortingOrderOverTheScene) {
  MakeBox({0, 0, 5}, "#FF0000");
  Canvas* top = MakeCanvas(5);
  Canvas* bottom = MakeCanvas(1);  // made later, drawn first
  Frame(top, {100, 80}, {40, 40})->gameObject()->AddComponent<Image>()->color = Color::green;
  Frame(bottom, {110, 90}, {100, 20})->gameObject()->AddComponent<Image>()->color = Color{1, 1, 0, 1};
  Canvas* hidden = MakeCanvas(9);
  Frame(hidden, {0, 0}, {320, 240})->gameObject()->AddComponent<Image>()->color = Color::white;
  hidden->SetEnabled(false);
  const Pixels frame = Draw();
  EXPECT_EQ(At(frame, 120, 100), (Color32{0, 255, 0, 255}));   // the higher order wins where they overlap
  EXPECT_EQ(At(frame, 180, 100), (Color32{255, 255, 0, 255}));  // the lower one shows beyond it
  EXPECT_EQ(At(frame, 5, 5), kBlueSky);                        // the disabled canvas shows nothing
}

TEST_F(RenderSystemTest, OnlyOpaquePlainBarsAcrossTheWholeWidthAtAnEdgeCoverRows) {
  struct Bar {
    float y, height;
    float alpha = 1;
    float width = kWidth;
    const char* sprite = "";
    bool active = true;
  };
  struct Case {
    const char* what;
    std::vector<Bar> bars;
    CoveredRows expected;
  };
  const Case cases[] = {
      {"a bar along the bottom", {{0, 40}}, {40, 0}},
      {"a bar along the top", {{200, 40}}, {0, 40}},
      {"both, the top one past the edge", {{0, 30}, {190, 80}}, {30, 50}},
      {"bars stacked on the bottom one", {{0, 30}, {30, 20}, {45, 10}}, {55, 0}},
      {"a bar apart from the edge", {{20, 40}}, {0, 0}},
      {"a see-through bar", {{0, 40, 0.9f}}, {0, 0}},
      {"a bar short of the width", {{0, 40, 1, kWidth - 10.0f}}, {0, 0}},
      {"a picture, which may have holes", {{0, 40, 1, kWidth, "Panel"}}, {0, 0}},
      {"a bar switched off", {{0, 40, 1, kWidth, "", false}}, {0, 0}},
      {"a bar a fraction of a row high", {{0, 40.6f}}, {40, 0}},
  };
  for (const Case& c : cases) {
    Canvas* canvas = MakeCanvas(0);
    for (const Bar& bar : c.bars) {
      auto* image = Frame(canvas, {0, bar.y}, {bar.width, bar.height})->gameObject()->AddComponent<Image>();
      image->color = Color{0.1f, 0.1f, 0.2f, bar.alpha};
      if (*bar.sprite) image->sprite = Sprite(bar.sprite);
      image->gameObject()->SetActive(bar.active);
    }
    const CoveredRows rows = OpaqueBars(kWidth, kHeight);
    EXPECT_EQ(rows.bottom, c.expected.bottom) << c.what;
    EXPECT_EQ(rows.top, c.expected.top) << c.what;
    canvas->gameObject()->SetActive(false);
  }
}

TEST_F(RenderSystemTest, TheSceneIsNotShadedBeneathAnOpaqueBar) {
  MakeBox({0, 0, 1.0f}, "#FF0000");  // fills the view
  auto fragments = [this] {
    RenderSystem::Current()->CountFragmentsOfNextFrame();
    const Pixels frame = Draw();
    return std::make_pair(RenderSystem::Current()->lastFrameStats().sceneFragments, frame);
  };
  const auto [whole, before] = fragments();
  if (whole < 0) GTEST_SKIP() << "the driver does not count fragments";
  Canvas* canvas = MakeCanvas(0);
  Image* bar = Frame(canvas, {0, 0}, {kWidth, kHeight / 2})->gameObject()->AddComponent<Image>();
  bar->color = Color::green;
  const auto [half, after] = fragments();
  EXPECT_LT(half, whole * 6 / 10);
  EXPECT_EQ(At(after, 10, 10), (Color32{0, 255, 0, 255}));
  EXPECT_TRUE(IsRed(At(after, 10, kHeight - 10)));
  // A bar one can see through leaves the scene beneath it drawn.
  bar->color = Color{0, 1, 0, 0.5f};
  const auto [seeThrough, blended] = fragments();
  EXPECT_GE(seeThrough, whole);
  EXPECT_GT(At(blended, 10, 10).r, 30) << "the red beneath shows through";
}

// Two boxes each filling the view, one behind the other: both are rasterised, but the nearer is drawn
// first (made first, boxes of no known size keep that order) and the farther's fragments fail the
// depth test, so only one screen's worth passes it.
TEST_F(RenderSystemTest, FragmentsHiddenBehindNearerOnesAreCountedApart) {
  MakeBox({0, 0, 1.0f}, "#FF0000");
  MakeBox({0, 0, 2.0f}, "#00FF00")->transform()->SetLocalScale({3, 3, 1});
  RenderSystem::Current()->CountFragmentsOfNextFrame();
  const Pixels frame = Draw();
  const RenderStats stats = RenderSystem::Current()->lastFrameStats();
  if (stats.sceneFragments < 0) GTEST_SKIP() << "the driver does not count fragments";
  EXPECT_TRUE(IsRed(At(frame, kWidth / 2, kHeight / 2)));
  const long long screen = static_cast<long long>(kWidth) * kHeight;
  EXPECT_GE(stats.sceneFragments, screen * 18 / 10) << "both boxes are rasterised";
  EXPECT_GE(stats.sceneFragmentsPassed, screen * 9 / 10);
  EXPECT_LE(stats.sceneFragmentsPassed, screen * 11 / 10) << "the hidden box's fragments do not pass";
}

TEST_F(RenderSystemTest, ImagesFillByTheirAmountAndFadeWithTheirAlpha) {
  Canvas* canvas = MakeCanvas(0);
  auto* gauge = Frame(canvas, {0, 0}, {100, 20})->gameObject()->AddComponent<Image>();
  gauge->color = Color::white;
  gauge->fillAmount = 0.5f;
  auto* faded = Frame(canvas, {0, 100}, {50, 50})->gameObject()->AddComponent<Image>();
  faded->color = Color{1, 1, 1, 0.5f};
  const Pixels frame = Draw();
  EXPECT_EQ(At(frame, 25, 10), (Color32{255, 255, 255, 255}));
  EXPECT_EQ(At(frame, 75, 10), kBlueSky);
  const Color32 blend = At(frame, 25, 125);
  EXPECT_NEAR(blend.r, 128, 3);
  EXPECT_NEAR(blend.b, 255, 3);
}

TEST_F(RenderSystemTest, SpritesWithAPictureFileShowItUprightAndOthersTheirColour) {
  const testing_support::TemporaryFolder temporary;
  const std::filesystem::path& folder = temporary.Path();
  ASSERT_TRUE(WindowProbe::WriteTwoTonePng(folder / "flag.png", 8, 8, {255, 0, 0, 255}, {0, 255, 0, 255}));
  WindowProbe::RegisterTextureFile("Flag", folder / "flag.png");
  WindowProbe::RegisterTextureFile("Lost", folder / "missing.png");
  Canvas* canvas = MakeCanvas(0);
  auto* flag = Frame(canvas, {20, 20}, {80, 80})->gameObject()->AddComponent<Image>();
  flag->sprite = Sprite("Flag", {8, 8});
  auto* lost = Frame(canvas, {200, 20}, {80, 80})->gameObject()->AddComponent<Image>();
  lost->sprite = Sprite("Lost", {8, 8});
  lost->color = Color{1, 1, 0, 1};
  LogCapture log;
  Pixels frame = Draw();
  frame = Draw();  // the missing file is reported once, not every frame
  std::filesystem::remove_all(folder);
  EXPECT_TRUE(IsRed(At(frame, 60, 80)));    // the file's top half at the top
  EXPECT_TRUE(IsGreen(At(frame, 60, 40)));
  EXPECT_EQ(At(frame, 240, 60), (Color32{255, 255, 0, 255}));
  EXPECT_EQ(log.Count("RenderSystem: picture " + (folder / "missing.png").string() + " for Lost could not be read"), 1)
      << ::testing::PrintToString(log.Texts());
}

// A picture red above and green below, with a border of its top four rows: drawn in nine parts those
// rows keep their four pixels at the top of a tall frame and the green stretches over the rest, where
// drawn whole the red would fill the frame's upper half.
TEST_F(RenderSystemTest, ASlicedImageKeepsItsBorderAtThePicturesOwnSize) {
  const testing_support::TemporaryFolder temporary;
  const std::filesystem::path& folder = temporary.Path();
  ASSERT_TRUE(WindowProbe::WriteTwoTonePng(folder / "panel.png", 8, 8, {255, 0, 0, 255}, {0, 255, 0, 255}));
  WindowProbe::RegisterTextureFile("Panel", folder / "panel.png");
  Canvas* canvas = MakeCanvas(0);
  const Sprite panel("Panel", {8, 8}, SpriteBorder{0, 0, 0, 4});
  auto* sliced = Frame(canvas, {20, 20}, {80, 200})->gameObject()->AddComponent<Image>();
  sliced->sprite = panel;
  sliced->type = ImageType::Sliced;
  auto* whole = Frame(canvas, {200, 20}, {80, 200})->gameObject()->AddComponent<Image>();
  whole->sprite = panel;
  const Pixels frame = Draw();
  EXPECT_TRUE(IsRed(At(frame, 60, 217))) << "the border's rows at the top";
  EXPECT_TRUE(IsGreen(At(frame, 60, 170))) << "below them the rest of the picture, stretched";
  EXPECT_TRUE(IsGreen(At(frame, 60, 25)));
  EXPECT_TRUE(IsRed(At(frame, 240, 170))) << "drawn whole, the red is the upper half";
}

// A panel picture as the UI's are: see-through corners, an opaque rim two texels wide, a middle of one
// colour, and a border of four. Its middle is drawn without the picture (and opaque without blending),
// its edges from the picture, its corners blended: each must still look as the picture does, whatever
// the tint.
TEST_F(RenderSystemTest, ASlicedPanelShowsItsPictureWhereverItIsOpaqueOrSeeThrough) {
  const testing_support::TemporaryFolder temporary;
  const Color32 rim{200, 40, 40, 255}, middle{40, 200, 40, 255};
  Picture picture(16, 16, middle);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool edge = x < 2 || x >= 14 || y < 2 || y >= 14;
      const bool corner = (x < 2 || x >= 14) && (y < 2 || y >= 14);
      if (corner) picture.SetPixel(x, y, Color32{0, 0, 0, 0});
      else if (edge) picture.SetPixel(x, y, rim);
    }
  ASSERT_TRUE(ImageFile::WritePng(temporary.Path() / "panel.png", picture));
  WindowProbe::RegisterTextureFile("Panel", temporary.Path() / "panel.png");
  Canvas* canvas = MakeCanvas(0);
  const Sprite panel("Panel", {16, 16}, SpriteBorder{4, 4, 4, 4});
  struct Case {
    const char* what;
    Color tint;
  };
  const Case cases[] = {{"untinted", Color::white}, {"half see-through", Color{1, 1, 1, 0.5f}}, {"tinted grey", Color{0.5f, 0.5f, 0.5f, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* image = Frame(canvas, {40, 40}, {160, 120})->gameObject()->AddComponent<Image>();
    image->sprite = panel;
    image->type = ImageType::Sliced;
    image->color = c.tint;
    const Pixels frame = Draw();
    auto expected = [&c](Color32 texel) {
      const Color t = texel.ToColor(), sky = kBlueSky.ToColor();
      const float a = t.a * c.tint.a;
      return Color32::FromColor(Color{t.r * c.tint.r * a + sky.r * (1 - a), t.g * c.tint.g * a + sky.g * (1 - a),
                                      t.b * c.tint.b * a + sky.b * (1 - a), 1});
    };
    auto near = [](Color32 a, Color32 b) { return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3; };
    const Color32 inMiddle = At(frame, 120, 100), onRim = At(frame, 120, 40), inCorner = At(frame, 40, 40);
    EXPECT_TRUE(near(inMiddle, expected(middle))) << ::testing::PrintToString(inMiddle);
    EXPECT_TRUE(near(onRim, expected(rim))) << ::testing::PrintToString(onRim);
    EXPECT_TRUE(near(inCorner, kBlueSky)) << "the sky shows through the corner: " << ::testing::PrintToString(inCorner);
    Object::DestroyImmediate(image->gameObject());
  }
}

// Each frame's widgets are drawn from that frame's own shapes: one moved is seen only where it is now.
TEST_F(RenderSystemTest, AMovedWidgetIsDrawnWhereItIsNow) {
  Canvas* canvas = MakeCanvas(0);
  RectTransform* frame = Frame(canvas, {20, 20}, {40, 40});
  frame->gameObject()->AddComponent<Image>()->color = Color::green;
  const Pixels before = Draw();
  frame->anchoredPosition = {200, 150};
  const Pixels after = Draw();
  EXPECT_TRUE(IsGreen(At(before, 40, 40)));
  EXPECT_EQ(At(after, 40, 40), kBlueSky);
  EXPECT_TRUE(IsGreen(At(after, 220, 170)));
}

TEST_F(RenderSystemTest, ACameraWithATargetTextureIsShownByARawImageOfThatName) {
  MakeBox({1000, 0, 5}, "#00FF00");  // out of the main camera's sight
  Camera* mirror = MakeCamera("Mirror Camera", {1000, 0, 0});
  mirror->targetTexture = "Mirror";
  mirror->backgroundColor = Color::black;
  WindowProbe::SetTextureSize("Mirror", 64, 64);
  Canvas* canvas = MakeCanvas(0);
  auto* raw = Frame(canvas, {200, 100}, {100, 100})->gameObject()->AddComponent<RawImage>();
  raw->texture = "Mirror";
  const Pixels frame = Draw();
  EXPECT_TRUE(IsGreen(At(frame, 250, 150)));
  EXPECT_EQ(At(frame, 205, 195), (Color32{0, 0, 0, 255}));  // the mirror's own background, top-left
  EXPECT_EQ(AtNdc(frame, 0, 0), kBlueSky);                   // the main camera does not see the box
  EXPECT_FLOAT_EQ(mirror->aspect, 1.0f);
}

// The map's camera draws its own layer alone, and the other cameras draw all but that layer: the
// nearer green box is the main camera's, the farther red one on the minimap layer the map's.
TEST_F(RenderSystemTest, ACameraDrawsOnlyTheLayersOfItsMask) {
  MakeBox({0, 0, 4}, "#00FF00");
  MakeBox({0, 0, 8}, "#FF0000")->SetLayer(Layers::Minimap);
  Camera* map = MakeCamera("Map Camera", {0, 0, 0});
  map->targetTexture = "Map";
  map->cullingMask = 1u << Layers::Minimap;
  WindowProbe::SetTextureSize("Map", 64, 64);
  Canvas* canvas = MakeCanvas(0);
  auto* raw = Frame(canvas, {0, 0}, {60, 60})->gameObject()->AddComponent<RawImage>();
  raw->texture = "Map";
  const Pixels frame = Draw();
  EXPECT_TRUE(IsGreen(AtNdc(frame, 0, 0)));
  EXPECT_TRUE(IsRed(At(frame, 30, 30)));
}

TEST_F(RenderSystemTest, SlidersAndTogglesShowTheirState) {
  Canvas* canvas = MakeCanvas(0);
  struct Case {
    float sliderValue;
    bool toggleOn;
  };
  for (const Case& c : {Case{0.0f, false}, Case{1.0f, true}}) {
    SCOPED_TRACE(c.sliderValue);
    auto* slider = Frame(canvas, {20, 20}, {200, 30})->gameObject()->AddComponent<Slider>();
    slider->SetValue(c.sliderValue);
    auto* toggle = Frame(canvas, {20, 100}, {150, 40})->gameObject()->AddComponent<Toggle>();
    toggle->SetIsOn(c.toggleOn);
    const Pixels frame = Draw();
    // Near the bar's right end: filled only at the top value.
    const Color32 bar = At(frame, 180, 35);
    EXPECT_EQ(bar.r > 200 && bar.g > 150 && bar.b < 80, c.sliderValue == 1.0f) << int(bar.r) << "," << int(bar.g);
    // The middle of the check box (40 x 40 at the toggle's left): white only when on.
    const Color32 box = At(frame, 40, 120);
    EXPECT_EQ(box.r == 255 && box.g == 255 && box.b == 255, c.toggleOn);
    Object::DestroyImmediate(slider->gameObject());
    Object::DestroyImmediate(toggle->gameObject());
  }
}

TEST_F(RenderSystemTest, TextIsDrawnInsideItsFrame) {
  camera->backgroundColor = Color::black;
  Canvas* canvas = MakeCanvas(0);
  auto* text = Frame(canvas, {40, 100}, {200, 40})->gameObject()->AddComponent<Text>();
  text->text = "MMMM";
  text->fontSize = 30;
  text->color = Color::white;
  text->alignment = TextAnchor::MiddleCenter;
  const Pixels frame = Draw();
  int inside = 0, outside = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (At(frame, x, y).r < 128) continue;
      const bool within = x >= 40 && x < 240 && y >= 100 && y < 140;
      (within ? inside : outside)++;
    }
  }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
  // Centred: nothing in the frame's outer fifth on either side.
  for (int y = 100; y < 140; ++y) {
    EXPECT_LT(At(frame, 45, y).r, 128);
    EXPECT_LT(At(frame, 235, y).r, 128);
  }
}

TEST_F(RenderSystemTest, ScreenshotsAreTheDrawnFrameRowsTopFirst) {
  MakeBox({0, 0, 5}, "#FF0000");
  Canvas* canvas = MakeCanvas(0);
  Frame(canvas, {0, 0}, {20, 20})->gameObject()->AddComponent<Image>()->color = Color::green;
  const testing_support::TemporaryFolder temporary;
  const auto path = temporary / "frame.png";
  WindowProbe::CaptureNextFrame(path);
  const Pixels frame = Draw();
  const Pixels file = WindowProbe::ReadPng(path);
  ASSERT_EQ(file.width, kWidth);
  EXPECT_EQ(file, frame);
  // The green square is at the bottom-left of the screen, so in the last rows of the picture.
  EXPECT_EQ(file.GetPixel(5, kHeight - 5), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(file.GetPixel(5, 5), kBlueSky);
  // The share flow's capture gives the same picture.
  EXPECT_EQ(WindowProbe::ScreenCapture(), frame);
}

TEST_F(RenderSystemTest, WindowClicksReachButtonsThroughTheInputSystem) {
  auto* input = InputSystem::Install(*engine)->SetSource(std::make_unique<SdlInputSource>(kWidth, kHeight));
  WindowProbe::SetInputSource(input);
  Object::Create("EventSystem")->AddComponent<EventSystem>();
  Canvas* canvas = MakeCanvas(0);
  auto* button = Frame(canvas, {100, 100}, {80, 40})->gameObject()->AddComponent<Button>();
  button->gameObject()->AddComponent<Image>()->color = Color::white;
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });

  auto mouse = [](Uint32 type, int x, int yFromTop) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = yFromTop;
    event.button.which = 0;
    SDL_PushEvent(&event);
  };
  // Window pixels count from the top: 240 - 120 = 120 is the button's middle row.
  mouse(SDL_MOUSEBUTTONDOWN, 140, 120);
  engine->loop().RunFrames(2);
  // Held down, the button's picture darkens.
  const Color32 held = At(WindowProbe::LastFrame(), 140, 120);
  EXPECT_LT(held.r, 230);
  EXPECT_GT(held.r, 150);
  mouse(SDL_MOUSEBUTTONUP, 140, 120);
  engine->loop().RunFrames(2);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(At(WindowProbe::LastFrame(), 140, 120), (Color32{255, 255, 255, 255}));
}

TEST_F(RenderSystemTest, InstallTwiceGivesTheSameSystem) {
  EXPECT_TRUE(WindowProbe::InstallAgainGivesTheSame(*engine));
}

// Without a display the window is refused with a logged error and the game carries on headless. Run
// in a fresh process of its own, since video stays up once another test has started it.
TEST(WindowDeathTest, NoDisplayGivesNoWindowAndALoggedError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Log::SetConsole(false);
        setenv("DISPLAY", ":7391", 1);  // nobody serves this display
        unsetenv("WAYLAND_DISPLAY");     // and SDL's off-screen stand-in is not taken for one
        LogCapture log;
        Engine engine;
        const bool opened = WindowProbe::Open(engine, kWidth, kHeight);
        const auto texts = log.Texts();
        // SDL's own reason follows in brackets.
        const bool logged = std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
          return t.starts_with("Window: no display could be opened (");
        });
        // The frames still run.
        const bool ran = engine.loop().RunFrames(2) == 2;
        std::exit(!opened && !WindowProbe::Installed() && logged && ran ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace engine
