// The HUD's companions: the assist gauges' bars, the widgets of the drive alone, where the minimap
// puts a car, and how often its picture is drawn.
#include "engine/camera/Camera.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Drawing.h"
#include "engine/render/ModelFilter.h"
#include "engine/ui/RectTransform.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "engine/vehicle/VehicleSettings.h"
#include "game/race/HudGadgets.h"
#include "game/track/TrackMinimap.h"
#include "tests/game/race/RaceTestWorld.h"
#include "tests/game/track/TrackRings.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using namespace game::testing;

TEST(AssistanceGauge, BarsLightInNineteenthsOfTheScaleSoFiveAreAllLitFromNinetyFivePercent) {
  struct Case {
    float value, scaleMin, scaleMax;
    int lit;  // bars lit, counted from the first
  };
  const Case cases[] = {{0.6f, 0, 1, 3},    {0.57f, 0, 1, 3},  {0.56f, 0, 1, 2},   {0.95f, 0, 1, 5}, {0.94f, 0, 1, 4},
                        {0.0f, 0, 1, 0},    {1.0f, 0, 1, 5},   {0.19f, 0, 1, 1},   {1.25f, 0.75f, 2, 2},
                        {2.0f, 0.75f, 2, 5}, {0.75f, 0.75f, 2, 0}};
  for (const Case& c : cases) {
    int lit = 0;
    for (int bar = 1; bar <= 5; ++bar) lit += AssistanceGauge::BarLit(c.value, bar, c.scaleMin, c.scaleMax) ? 1 : 0;
    EXPECT_EQ(lit, c.lit) << c.value << " on " << c.scaleMin << ".." << c.scaleMax;
  }
}

TEST(AssistanceGauge, TheSensitivityGaugeFollowsTheButtonsSensitivity) {
  RaceTestWorld world;
  Object* object = Object::Create("Gauge");
  auto* gauge = object->AddComponent<AssistanceGauge>();
  gauge->valueName = "Sensitivity";
  gauge->scaleMin = 0.75f;
  gauge->scaleMax = 2.0f;
  for (int i = 0; i < 5; ++i) gauge->gaugeBars.emplace_back(Object::Create("Bar")->AddComponent<Image>());
  VehicleSettings::Instance().uiButtonSensitivity = 1.5f;  // 0.6 of the scale: three bars
  world.Frames(1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(gauge->gaugeBars[i]->color, i < 3 ? gauge->lit : gauge->unlit) << i;
}

TEST(HudEnabler, ItsObjectsShowOnlyWhileDriving) {
  RaceTestWorld world;
  RaceSequenceManager* sequence = world.MakeSequence();
  Object* widget = Object::Create("Minimap");
  Object::Create("Enabler")->AddComponent<HudEnabler>()->toDisable.emplace_back(widget);
  for (const RaceSequence state : {RaceSequence::COUNTDOWN, RaceSequence::DRIVE, RaceSequence::RESULTS}) {
    sequence->current(state);
    world.Frames(1);
    EXPECT_EQ(widget->activeSelf(), state == RaceSequence::DRIVE) << static_cast<int>(state);
  }
}

TEST(MinimapCamera, ACarIsPlacedWhereTheCameraOverThePlayerSeesItTurnedWithTheHeading) {
  struct Case {
    float yaw;
    Vector3 point;
    Vector2 onPicture;
    bool inside;
  };
  // 100 m up with 90 degrees of view: 100 m either way fills a 200-pixel picture, a pixel a metre.
  const Vector3 eye(10, 100, 20);
  const Case cases[] = {
      {0, {10, 0, 20}, {0, 0}, true},      {0, {10, 0, 70}, {0, 50}, true},   {0, {40, 0, 20}, {30, 0}, true},
      {90, {40, 0, 20}, {0, 30}, true},    {180, {10, 0, 70}, {0, -50}, true}, {0, {10, 0, 130}, {0, 110}, false},
      {0, {10, 150, 20}, {0, 0}, false},  // above the camera: not seen
  };
  for (const Case& c : cases) {
    bool inside = false;
    const Vector2 p = MinimapCamera::OnPicture(eye, c.yaw, 90, 200, c.point, inside);
    EXPECT_EQ(inside, c.inside) << c.yaw << " " << c.point;
    if (!c.inside) continue;
    EXPECT_NEAR(p.x, c.onPicture.x, 1e-3f) << c.yaw << " " << c.point;
    EXPECT_NEAR(p.y, c.onPicture.y, 1e-3f) << c.yaw << " " << c.point;
  }
}

// A renderer's lifetime, as far as the minimap can tell.
struct DrawingRun {
  explicit DrawingRun(bool drawing) { engine::Drawing::SetActive(drawing); }
  ~DrawingRun() { engine::Drawing::SetActive(false); }
};

TEST(MinimapCamera, ItsPictureIsDrawnThirtyTimesASecondAtMostWithTheMarkersOnThePictureShown) {
  struct Case {
    double frameTime;
    const char* drawn;  // frame by frame: whether the minimap's camera draws
  };
  const Case cases[] = {{1.0 / 60.0, "10101010"}, {1.0 / 30.0, "11111111"}, {1.0 / 20.0, "11111111"}};
  const DrawingRun drawing(true);
  for (const Case& c : cases) {
    Engine engine(GameLoopSettings{c.frameTime, false});
    Log::SetConsole(false);
    auto* player = Object::Create("Player")->AddComponent<VehiclePhysics>();
    VehicleSceneManager::Instance().RegisterPlayerVehicle(player);
    auto* picture = Object::Create("Minimap")->AddComponent<RectTransform>();
    picture->sizeDelta = {200, 200};
    Object* view = Object::Create("MinimapCamera");
    view->transform()->SetPosition({0, 100, 0});
    auto* camera = view->AddComponent<engine::Camera>();
    camera->fieldOfView = 90;  // 100 m up: a pixel a metre on the 200-pixel picture
    view->AddComponent<MinimapCamera>()->minimapRenderer = picture;
    std::string drawn;
    Vector3 drawnAt;
    for (int frame = 0; frame < 8; ++frame) {
      player->transform()->SetPosition({0, 0, 4.0f * frame});  // north, 4 m a frame
      engine.loop().RunFrames(1);
      const bool draws = camera->enabled();
      drawn += draws ? '1' : '0';
      if (draws) drawnAt = player->transform()->position();
      // The player's marker: where the car stands on the picture drawn last.
      ASSERT_EQ(picture->transform()->childCount(), 1);
      const auto* marker = picture->transform()->GetChild(0)->gameObject()->GetComponent<RectTransform>();
      EXPECT_NEAR(marker->anchoredPosition.y, player->transform()->position().z - drawnAt.z, 1e-3f) << c.frameTime << " " << frame;
    }
    EXPECT_EQ(drawn, c.drawn) << c.frameTime;
  }
}

TEST(MinimapCamera, ARunThatDrawsNothingLeavesTheCameraAndTheMarkersBe) {
  Engine engine(GameLoopSettings{1.0 / 60.0, false});
  Log::SetConsole(false);
  const DrawingRun headless(false);
  auto* player = Object::Create("Player")->AddComponent<VehiclePhysics>();
  VehicleSceneManager::Instance().RegisterPlayerVehicle(player);
  player->transform()->SetPosition({30, 0, 40});
  auto* picture = Object::Create("Minimap")->AddComponent<RectTransform>();
  Object* view = Object::Create("MinimapCamera");
  view->transform()->SetPosition({0, 100, 0});
  auto* camera = view->AddComponent<engine::Camera>();
  view->AddComponent<MinimapCamera>()->minimapRenderer = picture;
  engine.loop().RunFrames(4);
  EXPECT_EQ(picture->transform()->childCount(), 0);
  EXPECT_EQ(view->transform()->position(), Vector3(0, 100, 0));
  EXPECT_TRUE(camera->enabled());
}

// Once the track's picture is known, it lies flat at the car's height where it shows the road (each
// corner of the picture over the point of the world the picture puts there), and the map's camera
// draws it alone; a track whose picture file is missing, or too coarse for the map's view, keeps the
// camera on the world.
TEST(MinimapCamera, TheTracksPictureLiesUnderTheCarAndTheMapCameraDrawsItAlone) {
  struct Case {
    const char* picture;
    bool laid;
  };
  const DrawingRun drawing(true);
  // A 64-pixel picture of this 244 m square shows about 45 pixels across the camera's 173 m: too coarse.
  for (const Case c : {Case{"minimaps/Circuit_ManagerA.png", true}, Case{"minimaps/NoSuchTrack.png", false},
                       Case{"../art/textures/ui/Icon_Lock.png", false}}) {
    Engine engine;
    Log::SetConsole(false);
    auto* track = Object::Create("Track")->AddComponent<RaceTrackManager>();
    CircleRing(*track, 72, 100.0f, {Lane(0.5f)}, 20.0f);
    track->minimap = c.picture;
    auto* player = Object::Create("Player")->AddComponent<VehiclePhysics>();
    player->transform()->SetPosition({100, 2.5f, 100});
    VehicleSceneManager::Instance().RegisterPlayerVehicle(player);
    auto* picture = Object::Create("Minimap")->AddComponent<RectTransform>();
    Object* view = Object::Create("MinimapCamera");
    view->transform()->SetPosition({0, 150, 0});
    auto* camera = view->AddComponent<engine::Camera>();
    const std::uint32_t worldMask = camera->cullingMask;
    view->AddComponent<MinimapCamera>()->minimapRenderer = picture;
    engine.loop().RunFrames(2);

    Object* laid = nullptr;
    Object::ForEachObject([&](Object* o) {
      if (o->name() == "MinimapPicture") laid = o;
      return true;
    });
    ASSERT_EQ(laid != nullptr, c.laid) << c.picture;
    if (!c.laid) {
      EXPECT_EQ(camera->cullingMask, worldMask);
      continue;
    }
    EXPECT_EQ(camera->cullingMask, 1u << Layers::Minimap);
    EXPECT_EQ(laid->layer(), Layers::Minimap);
    EXPECT_EQ(worldMask & (1u << Layers::Minimap), 0u) << "other cameras do not see it";
    EXPECT_NEAR(laid->transform()->position().y, 2.5f - 0.3f, 1e-4f);
    const auto* filter = laid->GetComponent<ModelFilter>();
    ASSERT_TRUE(filter && filter->model && filter->model->parts.size() == 1);
    const Mesh& mesh = *filter->model->parts[0].mesh;
    const int size = 300;  // any size of the picture places the corners alike
    const MinimapProjection projection(*track, size);
    ASSERT_EQ(mesh.positions.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
      const Vector2 pixel = projection.ToPixel(mesh.positions[i]);
      EXPECT_NEAR(pixel.x, mesh.uvs[i].x * size, 1e-2f) << i;
      EXPECT_NEAR(pixel.y, mesh.uvs[i].y * size, 1e-2f) << i;
    }
    const ModelMaterial& material = filter->model->materials[0];
    EXPECT_TRUE(std::filesystem::is_regular_file(material.texture)) << material.texture;
    EXPECT_LT(material.color.a, 1.0f);  // blended: the camera's ground shows round the road
  }
}

}  // namespace
}  // namespace game
