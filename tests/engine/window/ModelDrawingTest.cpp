// Models in a real window: parts in their materials and the renderer's paint, see-through ghosts, the
// stand-ins for files that cannot be read, instanced placements, the sky with its sun, and the sun's
// shadows under the developer options' switch.
#include "VirtualDisplay.h"
#include "WindowProbe.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/image/ImageFile.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/render/Environment.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/ModelFile.h"
#include "engine/render/ModelFilter.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/Renderer.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace engine {
namespace {

using testing::Pixels;
namespace WindowProbe = testing::WindowProbe;

// Draws small scenes in a real window and judges them by the pixels or triangle counts of the last
// frame. The fixture opens the window and a camera at the origin looking along +z at plain blue;
// tests put models before it, run a frame and read it back. Tests that show several cases in turn
// destroy the old object or change the one on show before the next frame. Render quality, the
// shadow cap and registered materials are shared by the whole process, so a test that changes them
// for its cases has to put them back at its end.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// The limits are loose so that shaded or filtered magenta still counts, while the blue background
// fails on red and white fails on green.
bool IsMagenta(Color32 c) { return c.r > 120 && c.b > 120 && c.g < 60; }

// A flat card 4 x 4 m facing the camera, in one material.
std::shared_ptr<Model> Card(const std::string& material, Color color, const std::string& texture = "") {
  auto model = std::make_shared<Model>();
  model->materials = {{material, color, 0.0f, 0.0f, texture}};
  MeshBuilder card;
  // The normal points towards -z, back at the camera. The picture's u runs from 0 at the left edge
  // to 1 at the right, 4 m apart.
  card.AddQuad({-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}, Vector3::back, {0, 0}, {1, 0}, {1, 1}, {0, 1});
  model->parts.push_back({"Card", 0, std::make_shared<const Mesh>(card.Build()), {Placement{}}});
  // Comes after the parts, since the bounds are worked out from them; a test that changes the
  // placements afterwards has to call it again.
  model->ComputeBounds();
  return model;
}

class ModelDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DISPLAY();
    Log::SetConsole(false);
    engine = std::make_unique<Engine>();
    // Must come before SetResolution, because the screen's size is kept in the input state.
    InputSystem::Install(*engine);
    Screen::SetResolution(kWidth, kHeight);
    ASSERT_TRUE(WindowProbe::Open(*engine, kWidth, kHeight));
    Object* eye = Object::Create("Main Camera");
    camera = eye->AddComponent<Camera>();
    camera->backgroundColor = Color::blue;
    ModelFile::ClearCache();
  }
  // Runs even when SetUp stopped at a failed ASSERT, so it must not touch engine or camera, which
  // may still be null. The engine is destroyed after this, so the cache is emptied while it still
  // lives.
  void TearDown() override { ModelFile::ClearCache(); }

  // Puts the model in the scene on an object of its own. The returned filter is the handle by
  // which a caller destroys that object or marks it as scenery. With no paint given, no
  // MeshRenderer is added and the model keeps its own materials.
  ModelFilter* Show(std::shared_ptr<const Model> model, Vector3 at, const std::string& paint = "") {
    Object* o = Object::Create("Shown");
    o->transform()->SetPosition(at);
    // The paint has to be the last material in the list, which is the one taken as the car's
    // colour.
    if (!paint.empty()) o->AddComponent<MeshRenderer>()->materials = {"Chrome", paint};
    auto* filter = o->AddComponent<ModelFilter>();
    filter->model = std::move(model);
    return filter;
  }
  // Runs a frame before reading, so whatever the test has just changed is in the pixel.
  Color32 Middle() {
    engine->loop().RunFrames(1);
    const Pixels frame = WindowProbe::LastFrame();
    return frame.GetPixel(kWidth / 2, kHeight / 2);
  }

  std::unique_ptr<Engine> engine;
  Camera* camera = nullptr;
};

TEST_F(ModelDrawingTest, PaintComesFromTheRendererAndOtherMaterialsKeepTheirOwn) {
  const struct {
    const char* material;
    const char* paint;
    bool red;
  } cases[] = {{"Paint", "#FF0000", true}, {"Paint", "#00FF00", false}, {"Trim", "#00FF00", true}};
  // The card itself is red, so the first case alone would prove little: the green paint shows that
  // the renderer's colour replaces the card's, and "Trim" that this happens to the "Paint"
  // material and not to others.
  for (const auto& c : cases) {
    ModelFilter* shown = Show(Card(c.material, Color{1, 0, 0, 1}), {0, 0, 5}, c.paint);
    const Color32 middle = Middle();
    EXPECT_EQ(middle.r > 100 && middle.g < 60, c.red) << c.material << " " << c.paint;
    Object::DestroyImmediate(shown->gameObject());
  }
}

TEST_F(ModelDrawingTest, ASeeThroughPaintLetsTheBackgroundShowThrough) {
  ModelFilter* solid = Show(Card("Paint", Color::white), {0, 0, 5}, "#FF0000");
  const Color32 opaque = Middle();
  Object::DestroyImmediate(solid->gameObject());
  Object* ghost = Object::Create("Ghost");
  ghost->transform()->SetPosition({0, 0, 5});
  // The ghost's paint is see-through red: red over the blue sky gives some of both.
  MaterialLibrary::Register("GhostPaint", Color{1, 0, 0, 0.4f});
  ghost->AddComponent<MeshRenderer>()->materials = {"GhostPaint"};
  // Before any shading, 0.4 alpha gives about 102 of red and 0.6 * 255 = 153 of the blue behind
  // it. The limits of 40 and 80 leave room for light.
  ghost->AddComponent<ModelFilter>()->model = Card("Paint", Color::white);
  const Color32 blended = Middle();
  EXPECT_GT(opaque.r, 100);
  EXPECT_LT(opaque.b, 40);
  EXPECT_GT(blended.b, 80);
  EXPECT_GT(blended.r, 40);
  MaterialLibrary::Clear();
}

TEST_F(ModelDrawingTest, AMissingModelIsLoggedAndDrawnAsAMagentaBlock) {
  testing_support::TemporaryFolder folder;
  // Has to exist before the load, or the message about the missing file would not be caught.
  LogCapture log;
  const auto path = folder / "NoSuchCar.glb";
  Show(ModelFile::Load(path), {0, -0.6f, 4});
  EXPECT_TRUE(IsMagenta(Middle()));
  bool named = false;
  for (const std::string& line : log.Texts()) named = named || line.find(path.string()) != std::string::npos;
  EXPECT_TRUE(named);
}

TEST_F(ModelDrawingTest, AMissingOrBrokenPictureIsLoggedAndDrawnAsAChecker) {
  testing_support::TemporaryFolder folder;
  {
    // The inner block closes the stream, so the text is on disk before the picture is loaded.
    std::ofstream broken(folder / "broken.png");
    broken << "not a picture";
  }
  for (const char* name : {"missing.png", "broken.png"}) {
    LogCapture log;
    auto card = Card("Asphalt", Color::white, name);
    // Picture names are looked up beside the model's source, so this sends the search to the
    // temporary folder. The .glb itself need not exist.
    card->source = (folder / "card.glb").string();
    ModelFilter* shown = Show(card, {0, 0, 3});
    engine->loop().RunFrames(1);
    const Pixels frame = WindowProbe::LastFrame();
    int magenta = 0, dark = 0;
    // A square of 40 x 40 pixels, 1600 in all, well inside the card. Asking for 200 of each colour
    // proves a pattern without fixing the size of its squares.
    for (int y = kHeight / 2 - 20; y < kHeight / 2 + 20; ++y)
      for (int x = kWidth / 2 - 20; x < kWidth / 2 + 20; ++x) {
        const Color32 c = frame.GetPixel(x, y);
        magenta += IsMagenta(c);
        dark += c.r < 40 && c.g < 40 && c.b < 40;
      }
    EXPECT_GT(magenta, 200) << name;
    EXPECT_GT(dark, 200) << name;
    bool named = false;
    for (const std::string& line : log.Texts())
      named = named || line.find("Picture " + (folder / name).string() + " could not be read") != std::string::npos;
    EXPECT_TRUE(named) << name;
    Object::DestroyImmediate(shown->gameObject());
  }
}

TEST_F(ModelDrawingTest, PicturesBlendTheirTexelsAboveLowQualityAndShowTheNearestAtLow) {
  // A picture of two texels, dark and light, stretched over a card that fills the middle row.
  testing_support::TemporaryFolder folder;
  Picture halves(2, 1);
  halves.SetPixel(0, 0, {20, 20, 20, 255});
  halves.SetPixel(1, 0, {235, 235, 235, 255});
  ASSERT_TRUE(ImageFile::WritePng(folder / "halves.png", halves));
  auto card = Card("Trim", Color::white, "halves.png");
  card->source = (folder / "card.glb").string();
  Show(card, {0, 0, 2});
  const struct {
    QualityLevel level;
    bool blended;
  } cases[] = {{QualityLevel::High, true}, {QualityLevel::Medium, true}, {QualityLevel::Low, false}};
  // The same card stays on show, so a change of level must also reach a picture that is already
  // loaded.
  for (const auto& c : cases) {
    RenderQuality::Set(c.level);
    engine->loop().RunFrames(1);
    const Pixels frame = WindowProbe::LastFrame();
    int darkest = 255, lightest = 0;
    // The row is read twice, because what counts as in between depends on its darkest and lightest
    // pixels. Blending runs between the texel centres, 2 m apart on the card, which is about 200
    // of the 320 columns.
    for (int x = 0; x < kWidth; ++x) {
      darkest = std::min<int>(darkest, frame.GetPixel(x, kHeight / 2).g);
      lightest = std::max<int>(lightest, frame.GetPixel(x, kHeight / 2).g);
    }
    int between = 0;
    for (int x = 0; x < kWidth; ++x) {
      const int g = frame.GetPixel(x, kHeight / 2).g;
      between += g > darkest + 8 && g < lightest - 8;
    }
    // Without this a blank frame would pass the Low case, having nothing in between either.
    EXPECT_GT(lightest, darkest + 80) << RenderQuality::Name(c.level);
    if (c.blended) EXPECT_GT(between, 20) << RenderQuality::Name(c.level);
    else EXPECT_EQ(between, 0) << RenderQuality::Name(c.level);
  }
  RenderQuality::Set(QualityLevel::High);
}

TEST_F(ModelDrawingTest, EveryPlacementIsDrawnAndSceneryThinsWithTheQuality) {
  // Cards side by side across the view, as one part placed five times.
  auto row = Card("Trim", Color{1, 0, 0, 1});
  auto& part = row->parts[0];
  part.name = "SceneryCards";
  part.placements.clear();
  // The cards are 1.6 m wide and 4 m apart, so clear gaps separate them. At 10 m the view reaches
  // about 7.7 m to each side: the outer cards begin at 7.2 m and still show some 10 columns.
  for (int i = 0; i < 5; ++i) part.placements.push_back({{-8.0f + 4.0f * i, 0, 0}, Quaternion::identity, {0.4f, 0.4f, 0.4f}});
  row->ComputeBounds();
  ModelFilter* shown = Show(row, {0, 0, 10});
  shown->scenery = true;
  // Counts runs of red along the middle row: a card is added where red begins, so cards that
  // touched would count as one.
  auto redColumns = [&] {
    engine->loop().RunFrames(1);
    const Pixels frame = WindowProbe::LastFrame();
    int cards = 0;
    bool inside = false;
    for (int x = 0; x < kWidth; ++x) {
      const Color32 c = frame.GetPixel(x, kHeight / 2);
      const bool red = c.r > 100 && c.b < 60;
      if (red && !inside) ++cards;
      inside = red;
    }
    return cards;
  };
  RenderQuality::Set(QualityLevel::High);
  EXPECT_EQ(redColumns(), 5);
  RenderQuality::Set(QualityLevel::Low);
  const int low = redColumns();
  EXPECT_GE(low, 1);
  EXPECT_LT(low, 5);
  shown->scenery = false;  // not scenery: never thinned
  EXPECT_EQ(redColumns(), 5);
  RenderQuality::Set(QualityLevel::High);
}

// No quality level is set here, so the counts depend on the one in force; the tests above put High
// back.
TEST_F(ModelDrawingTest, PlacementsOutOfSightAreLeftOutAndFarSceneryThinsOut) {
  // Forty cards in a row across the view at a distance, as one part placed forty times.
  constexpr int kCards = 40;
  // Far enough that the row at 1200 m is thinned by distance and not cut off by the far plane.
  camera->farClipPlane = 2000;
  const struct {
    float distance;  // ahead of the camera; behind it when negative
    bool scenery;
    int least, most;  // cards drawn
  } cases[] = {{50, true, kCards, kCards},   {600, false, kCards, kCards}, {600, true, 8, 12},
               {1200, true, 4, 6},           {-50, true, 0, 0}};
  for (const auto& c : cases) {
    auto row = Card("Trim", Color{1, 0, 0, 1});
    row->parts[0].name = "SceneryCards";
    auto& placements = row->parts[0].placements;
    placements.clear();
    // The row is as wide as its distance, from -d/2 to d/2, while the view reaches about 0.77 d to
    // each side, so all forty cards in front of the camera are in sight.
    for (int i = 0; i < kCards; ++i)
      placements.push_back({{(i / (kCards - 1.0f) - 0.5f) * std::abs(c.distance), 0, c.distance}, Quaternion::identity, Vector3::one});
    row->ComputeBounds();
    ModelFilter* shown = Show(row, {0, 0, 0});
    shown->scenery = c.scenery;
    engine->loop().RunFrames(1);
    // Two triangles make a card. Pixels would not do: at 1200 m a 4 m card is less than a pixel
    // high.
    const long long cards = WindowProbe::LastFrameTriangles() / 2;
    EXPECT_GE(cards, c.least) << c.distance << (c.scenery ? " scenery" : "");
    EXPECT_LE(cards, c.most) << c.distance << (c.scenery ? " scenery" : "");
    Object::DestroyImmediate(shown->gameObject());
  }
}

TEST_F(ModelDrawingTest, AnEnvironmentDrawsASkyBrighterAtTheSun) {
  Object* air = Object::Create("Environment");
  auto* environment = air->AddComponent<Environment>();
  environment->sunDirection = Vector3{0, -0.2f, -1}.normalized();  // the sun ahead, low over the horizon
  engine->loop().RunFrames(1);
  const Pixels frame = WindowProbe::LastFrame();
  // 11 degrees up in a view 60 degrees high: 40 pixels above the middle.
  const Color32 atSun = frame.GetPixel(kWidth / 2, kHeight / 2 - 40);
  const Color32 high = frame.GetPixel(kWidth / 2, 2);
  // At the same height as the sun's pixel, so the sky's change from horizon to zenith cannot
  // explain the difference.
  const Color32 aside = frame.GetPixel(4, kHeight / 2 - 40);
  EXPECT_NE(high, (Color32{0, 0, 255, 255}));  // no longer the camera's plain background
  EXPECT_GT(atSun.r + atSun.g + atSun.b, aside.r + aside.g + aside.b + 60);
  EXPECT_GT(high.b, high.r);  // bluer overhead
}

TEST_F(ModelDrawingTest, TheDeveloperShadowSwitchCapsTheShadowsOfTheQualityLevel) {
  // A white floor seen from above, under a roof above the camera that the overhead sun shadows it with.
  auto model = std::make_shared<Model>();
  model->materials = {{"Floor", Color::white, 0.0f, 0.0f, ""}};
  MeshBuilder floor, roof;
  floor.AddQuad({-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {20, 0, -20}, Vector3::up);
  roof.AddBox({0, 8, 0}, {30, 0.2f, 30});
  model->parts.push_back({"Floor", 0, std::make_shared<const Mesh>(floor.Build()), {Placement{}}});
  model->parts.push_back({"Roof", 0, std::make_shared<const Mesh>(roof.Build()), {Placement{}}});
  // Leaves the roof as the one thing that can shade the floor.
  model->parts[0].castsShadow = false;
  model->ComputeBounds();
  Show(model, {0, 0, 0});
  // Looks straight down from 4 m up, beneath the roof at 8 m, so the roof is never in the picture.
  // The slight tilt of the sun moves its shadow by 8 * 0.05 = 0.4 m, and the middle stays well
  // inside it.
  camera->transform()->SetPositionAndRotation({0, 4, 0}, Quaternion::Euler(90, 0, 0));
  Object* air = Object::Create("Environment");
  auto* environment = air->AddComponent<Environment>();
  environment->sunDirection = Vector3{0.05f, -1, 0.05f}.normalized();
  environment->sky = false;
  environment->fog = 0.0f;
  RenderQuality::Set(QualityLevel::High);
  const struct {
    ShadowQuality cap;
    bool shadowed;
  } cases[] = {{ShadowQuality::All, true}, {ShadowQuality::HardOnly, true}, {ShadowQuality::Disable, false}};
  // The unshadowed brightness to compare with, taken in the same scene. Shadows are switched back
  // on before the cases run, so from there the cap alone decides.
  const Color32 lit = [&] {
    environment->shadows = false;
    const Color32 middle = Middle();
    environment->shadows = true;
    return middle;
  }();
  for (const auto& c : cases) {
    QualitySettings::shadows() = c.cap;
    const Color32 middle = Middle();
    EXPECT_EQ(middle.r + 40 < lit.r, c.shadowed) << static_cast<int>(c.cap) << ": " << int(middle.r) << " lit " << int(lit.r);
  }
  QualitySettings::shadows() = ShadowQuality::All;
}

TEST_F(ModelDrawingTest, TheHazeOverAFloorIsTheSameWhateverTheSizeOfItsTriangles) {
  // The same floor 1.2 km across as two triangles and as small tiles, seen from just above it, in a
  // thick haze: a floor's haze worked out only at its far corners would be the horizon's colour all
  // over, near the eye too.
  auto floor = [](float tile) {
    auto model = std::make_shared<Model>();
    model->materials = {{"Floor", Color{0.2f, 0.5f, 0.1f, 1}, 0.0f, 0.0f, ""}};
    MeshBuilder mesh;
    // A tile of 1200 gives one quad; a tile of 10 gives 120 x 120 of them. Both sizes step exactly
    // onto 600, so the two floors cover the same ground.
    for (float x = -600; x < 600; x += tile)
      for (float z = -600; z < 600; z += tile)
        mesh.AddQuad({x, 0, z}, {x, 0, z + tile}, {x + tile, 0, z + tile}, {x + tile, 0, z}, Vector3::up);
    model->parts.push_back({"Floor", 0, std::make_shared<const Mesh>(mesh.Build()), {Placement{}}});
    model->parts[0].castsShadow = false;
    model->ComputeBounds();
    return model;
  };
  camera->transform()->SetPositionAndRotation({0, 2, 0}, Quaternion::Euler(10, 0, 0));
  Object* air = Object::Create("Environment");
  auto* environment = air->AddComponent<Environment>();
  environment->sky = false;
  environment->shadows = false;
  environment->fog = 0.95f;
  RenderQuality::Set(QualityLevel::High);
  std::vector<Pixels> frames;
  for (float tile : {1200.0f, 10.0f}) {
    ModelFilter* shown = Show(floor(tile), {0, 0, 0});
    engine->loop().RunFrames(1);
    frames.push_back(WindowProbe::LastFrame());
    Object::DestroyImmediate(shown->gameObject());
  }
  // From the bottom row (the floor 2.4 m away) up to 2.5 degrees below the horizon (46 m away).
  const Color32 nearest = frames[1].GetPixel(kWidth / 2, kHeight - 1);
  const Color32 horizon = Color32::FromColor(environment->skyHorizon);
  // Guards the comparison below: if haze hid the whole floor, both frames would agree without
  // proving anything.
  EXPECT_GT(std::abs(nearest.r - horizon.r) + std::abs(nearest.g - horizon.g), 100) << "the near floor is hazed over";
  // The camera looks 10 degrees down, which puts the horizon near row 83. The last row read is 95,
  // still on the floor.
  for (int y = kHeight - 1; y > kHeight / 3 + 10; y -= 8) {
    for (int x : {4, kWidth / 2, kWidth - 5}) {
      const Color32 whole = frames[0].GetPixel(x, y), tiled = frames[1].GetPixel(x, y);
      EXPECT_NEAR(whole.r, tiled.r, 10) << x << "," << y;
      EXPECT_NEAR(whole.g, tiled.g, 10) << x << "," << y;
      EXPECT_NEAR(whole.b, tiled.b, 10) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace engine
