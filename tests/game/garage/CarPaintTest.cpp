/*
 * Checks which paint a car wears after SwitchColor and where that choice shows up: in the mesh
 * materials, the saved data and the minimap sprites. Most tests work on CarIn(1), which is CORO,
 * and set its pilotType before the call, because the pilot decides how the index is read. The last
 * two cover a model the save does not know and the label over the bonus placeholder.
 */
#include "tests/game/garage/GarageFixture.h"

#include "engine/physics/LayerMask.h"
#include "game/core/CarPlayerValues.h"
#include "game/race/RaceSequenceManager.h"

namespace game {
namespace {

class CarPaintTest : public GarageFixture {
 protected:
  void SetUp() override {
    LoadGarage();
    RunFrames(2);  // roster, then the cars' Start
  }
};

TEST_F(CarPaintTest, EachPilotWearsItsOwnPaint) {
  struct Case {
    PilotType pilot;
    int index;
    int expectedColour;
    std::string expectedMaterial;
  };
  const Case cases[] = {
      {PilotType::player, 2, 2, "Garage2"},
      {PilotType::opponent, 2, 0, "Garage0"},  // the paint after the player's, wrapping over 3 paints
      {PilotType::opponent, 0, 1, "Garage1"},
      {PilotType::ghost, 1, 1, "GhostGlass"},
      {PilotType::traffic, 2, 0, "Garage0"},  // keeps its colour
  };
  for (const Case& c : cases) {
    CarCusto* car = CarIn(1);
    car->ghostMat = "GhostGlass";
    car->pilotType = PilotType::player;
    // Start each case from paint 0 as the player, so a pilot that ignores the index is seen to
    // stay at 0, as traffic does with index 2.
    car->SwitchColor(0);
    car->pilotType = c.pilot;
    car->SwitchColor(c.index);
    EXPECT_EQ(car->currentColor(), c.expectedColour) << ToString(c.pilot) << " " << c.index;
    EXPECT_EQ(car->mesh->materials[1], c.expectedMaterial) << ToString(c.pilot) << " " << c.index;
    // The template's materialID is 1, so only the second material is paint.
    EXPECT_EQ(car->mesh->materials[0], "Chrome");
  }
}

TEST_F(CarPaintTest, OnlyThePlayersPaintIsSaved) {
  CarCusto* car = CarIn(1);
  car->SwitchColor(2);
  EXPECT_EQ(data().GetInt("CORO_COLOR"), 2);
  ASSERT_NE(car->cpvRef(), nullptr);
  EXPECT_EQ(car->cpvRef()->colorIndex, 2);
  car->pilotType = PilotType::opponent;
  car->SwitchColor(1);
  EXPECT_EQ(data().GetInt("CORO_COLOR"), 2);
  EXPECT_EQ(car->cpvRef()->colorIndex, 2);
}

TEST_F(CarPaintTest, AnIndexOutsideThePaintsChangesNothing) {
  CarCusto* car = CarIn(1);
  // Valid indices are 0 to 2. Starting from 1 would reveal both a fallback to 0 and a clamp to 2.
  car->SwitchColor(1);
  car->SwitchColor(3);
  car->SwitchColor(-1);
  EXPECT_EQ(car->currentColor(), 1);
  EXPECT_EQ(car->mesh->materials[1], "Garage1");
  EXPECT_EQ(data().GetInt("CORO_COLOR"), 1);
}

TEST_F(CarPaintTest, OnARaceTrackTheRacePaintIsUsed) {
  engine::Object* race = engine::Object::Create("RaceSequence");
  race->AddComponent<RaceSequenceManager>();
  CarCusto* car = CarIn(1);
  car->SwitchColor(2);
  EXPECT_EQ(car->mesh->materials[1], "Race2");
}

TEST_F(CarPaintTest, TheMinimapMarkerShowsThePaintAndTheBorderOnlyForThePlayer) {
  ASSERT_EQ(engine::LayerMask::NameToLayer(CarCusto::kMinimapLayer), engine::Layers::Minimap);
  CarCusto* car = CarIn(1);
  engine::Object* marker = engine::Object::Create("Marker");
  marker->transform()->SetParent(car->transform());
  engine::Object* border = engine::Object::Create("Border");
  border->transform()->SetParent(car->transform());
  car->minimapRenderer = marker->AddComponent<engine::SpriteRenderer>();
  car->minimapRendererBorder = border->AddComponent<engine::SpriteRenderer>();

  car->SwitchColor(2);
  EXPECT_EQ(marker->layer(), engine::Layers::Minimap);
  EXPECT_EQ(car->minimapRenderer->sortingOrder, 3);
  EXPECT_EQ(car->minimapRenderer->color, coro.carPaints[2].uiColor);
  EXPECT_FLOAT_EQ(marker->transform()->localScale().x, 35);
  EXPECT_TRUE(border->activeSelf());
  EXPECT_EQ(car->minimapRendererBorder->sortingOrder, 2);
  // The border is larger than the marker, 45 against 35, and sorts just below it, so it shows as a
  // rim.
  EXPECT_FLOAT_EQ(border->transform()->localScale().x, 45);

  car->pilotType = PilotType::opponent;
  car->SwitchColor(2);
  EXPECT_EQ(car->minimapRenderer->sortingOrder, 1);
  // An opponent given 2 wears (2 + 1) % 3 = 0, and the marker follows the paint worn, not the
  // index passed.
  EXPECT_EQ(car->minimapRenderer->color, coro.carPaints[0].uiColor);
  EXPECT_FALSE(border->activeSelf());
}

TEST_F(CarPaintTest, AGarageCarMissingFromTheSaveKeepsItsTemplatePaint) {
  engine::LogCapture log;
  // Slot 4 is free here, and the model is placed without the manager, so no saved car matches it.
  engine::Object* model = engine::Instantiate("GOLA_Garage", AddOrderAnchor(4));
  RunFrames(1);
  EXPECT_TRUE(log.Contains("Car GOLA_Garage not found in save file"));
  EXPECT_EQ(model->GetComponent<engine::MeshRenderer>()->materials[1], "Template");
}

TEST_F(CarPaintTest, TheUnlockTextShowsOnlyWhileItsModelIsSelected) {
  engine::Object* label = AddOrderAnchor(2)->GetChild(0)->Find("UnlockText")->gameObject();
  // The index is written directly, without SelectCar, so the label has to follow carSelectedIndex
  // on the next frame.
  manager().carSelectedIndex = IndexOf(CarIn(0));
  RunFrames(1);
  EXPECT_FALSE(label->activeSelf());
  manager().carSelectedIndex = IndexOf(CarIn(2));
  RunFrames(1);
  EXPECT_TRUE(label->activeSelf());
}

}  // namespace
}  // namespace game
