#include "tests/game/garage/GarageFixture.h"

#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "game/core/CarPlayerValues.h"
#include "game/garage/GarageTexts.h"

#include <algorithm>

namespace game {
namespace {

using namespace std::chrono_literals;

class GarageRosterTest : public GarageFixture {};

TEST_F(GarageRosterTest, FirstRunPutsTheDefaultCarsFirstAndTheBonusPlaceholderInAddOrderSlotTwo) {
  LoadGarage();
  RunFrames(1);
  EXPECT_EQ(ModelIn(0), "ALDA_Garage");
  EXPECT_EQ(ModelIn(1), "CORO_Garage");
  EXPECT_EQ(ModelIn(2), "hiddenNova");
  EXPECT_EQ(ModelIn(3), "");
  ASSERT_EQ(manager().ownedCars.size(), 3u);
  EXPECT_FALSE(CarIn(2)->playable);

  // The floating text keeps its world size and height whatever the placeholder's scale.
  engine::Transform* label = AddOrderAnchor(2)->GetChild(0)->Find("UnlockText");
  ASSERT_NE(label, nullptr);
  EXPECT_FLOAT_EQ(label->localScale().x, 0.01f / kPlaceholderScale);
  EXPECT_FLOAT_EQ(label->localPosition().y, 1.0f / kPlaceholderScale);
  EXPECT_EQ(UnlockTextIn(2), "Bonus car: unlocks at 1500 points");
}

TEST_F(GarageRosterTest, OnceTheBonusCarIsUnlockedNoPlaceholderTakesItsSlot) {
  platform.settings().SetInt("Points", 1500);
  LoadGarage();
  RunFrames(1);
  EXPECT_EQ(ModelIn(0), "ALDA_Garage");
  EXPECT_EQ(ModelIn(1), "CORO_Garage");
  EXPECT_EQ(ModelIn(2), "");
  EXPECT_EQ(manager().ownedCars.size(), 2u);
}

TEST_F(GarageRosterTest, TheCameraGoesToTheLastSelectedCarHalfASecondAfterTheGarageLoads) {
  LoadGarage();
  RunSeconds(0.45f);
  EXPECT_EQ(manager().carSelectedIndex, -1);
  EXPECT_EQ(ui.panelsShown, 0);
  RunSeconds(0.1f);
  EXPECT_EQ(ui.panelsShown, 1);
  // The roster's first entry is the placeholder (placed before the owned cars, in add-order slot 2):
  // with no stored selection the first car the player can drive is chosen instead, ALDA in slot 0.
  EXPECT_EQ(IndexOf(CarIn(2)), 0);
  EXPECT_EQ(manager().SelectedCar(), CarIn(0));
  EXPECT_EQ(orbit()->target.get(), CarIn(0)->transform());
  EXPECT_EQ(manager().currentSlot(), kAddOrder[0]);
  EXPECT_EQ(data().GetInt("LastSelectedCar", -1), IndexOf(CarIn(0)));
}

struct StoredSelectionCase {
  int stored;  // the stored "LastSelectedCar"; -1: nothing stored
  int slot;    // the add-order slot of the car selected
};
void PrintTo(const StoredSelectionCase& c, std::ostream* out) { *out << "stored " << c.stored; }

class StoredSelection : public GarageFixture, public ::testing::WithParamInterface<StoredSelectionCase> {};

TEST_P(StoredSelection, IsKeptUnlessItPointsAtALockedModel) {
  if (GetParam().stored >= 0) platform.settings().SetInt("LastSelectedCar", GetParam().stored);
  LoadGarage();
  RunSeconds(0.6f);
  EXPECT_EQ(manager().SelectedCar(), CarIn(GetParam().slot))
      << "selected index " << manager().carSelectedIndex << ", slot car index " << IndexOf(CarIn(GetParam().slot));
}

// Roster indices: 0 the placeholder (slot 2), 1 ALDA (slot 0), 2 CORO (slot 1); 7 is past the end.
INSTANTIATE_TEST_SUITE_P(FirstSelection, StoredSelection,
                         ::testing::Values(StoredSelectionCase{-1, 0}, StoredSelectionCase{0, 0},
                                           StoredSelectionCase{1, 0}, StoredSelectionCase{2, 1},
                                           StoredSelectionCase{7, 0}));

TEST_F(GarageRosterTest, TheFirstSelectionWaitsForTheInfoPopup) {
  ui.infoPopupShown = true;
  LoadGarage();
  RunSeconds(1.0f);
  EXPECT_EQ(manager().carSelectedIndex, -1);
  ui.infoPopupShown = false;
  RunFrames(1);
  EXPECT_EQ(manager().SelectedCar(), CarIn(0));
}

TEST_F(GarageRosterTest, PreviewsAnHourAheadAndADayBehindReadTheirAvailability) {
  unlockDates = {{"GOLA", now + 1h}, {"LUMA", now - 25h}, {"ALDA", now - 1h}};
  engine::LogCapture log;
  LoadGarage();
  RunFrames(1);
  EXPECT_TRUE(log.Contains("Car ALDA already unlocked, no preview to show"));
  // Previews take the first free add-order slots, in car-ID order.
  EXPECT_EQ(ModelIn(3), "GOLA_Ghost");
  EXPECT_EQ(ModelIn(4), "LUMA_Ghost");
  EXPECT_EQ(UnlockTextIn(3), "Gx GOLA - available on 12/22/2026");
  EXPECT_EQ(UnlockTextIn(4), "Lx LUMA\nAvailable now: scan your toy car!");
  engine::Transform* preview = AddOrderAnchor(3)->GetChild(0);
  EXPECT_FLOAT_EQ(preview->localPosition().y, 0.4f);
  EXPECT_FALSE(preview->gameObject()->GetComponent<GhostPlayer>()->enabled());
  CarCusto* custo = preview->gameObject()->GetComponent<CarCusto>();
  EXPECT_FALSE(custo->playable);
  EXPECT_EQ(custo->carDefRef, &gola);
}

TEST_F(GarageRosterTest, DatesAnnouncedAfterTheRosterIsBuiltChangeItsPreviews) {
  LoadGarage();
  RunFrames(1);
  ASSERT_EQ(ModelIn(3), "");
  // The dates arrive late (the region found after the load): the previews come at once.
  data().carUnlockDate = {{"GOLA", now + 1h}, {"LUMA", now - 25h}};
  RunFrames(1);
  EXPECT_EQ(ModelIn(3), "GOLA_Ghost");
  EXPECT_EQ(ModelIn(4), "LUMA_Ghost");
  CarCusto* luma = CarIn(4);
  const int lumaIndex = IndexOf(luma);
  // GOLA withdrawn while it is selected, LUMA kept, ALDA owned: the selection moves on to a car.
  manager().SelectCar(CarIn(3));
  data().carUnlockDate = {{"LUMA", now - 25h}, {"ALDA", now}};
  RunFrames(1);
  EXPECT_EQ(ModelIn(3), "");
  EXPECT_EQ(CarIn(4), luma);
  EXPECT_EQ(IndexOf(luma), lumaIndex) << "the cars keep their places in the list";
  ASSERT_NE(manager().SelectedCar(), nullptr);
  // LUMA announced for another date: its preview reads the new one.
  data().carUnlockDate = {{"LUMA", now + 1h}};
  RunFrames(1);
  EXPECT_EQ(UnlockTextIn(3), "Lx LUMA - available on 12/22/2026");
  EXPECT_EQ(ModelIn(4), "");
}

TEST(PreviewTextTest, LessThanAWholeDaySinceTheDateIsStillAnnounced) {
  engine::Log::SetConsole(false);
  const auto date = std::chrono::local_days{std::chrono::year{2027} / 1 / 5} + 9h;
  struct Case {
    std::chrono::seconds sinceDate;
    bool announced;
  };
  for (const Case& c : {Case{-48h, true}, Case{0s, true}, Case{23h + 59min, true}, Case{24h, false}, Case{25h, false}}) {
    const std::string text = PreviewText("Car", date, date + c.sinceDate);
    EXPECT_EQ(text == "Car - available on 1/5/2027", c.announced) << text;
    EXPECT_EQ(text == "Car\nAvailable now: scan your toy car!", !c.announced) << text;
  }
}

TEST_F(GarageRosterTest, ScanningAPreviewedCarReplacesThePreviewInItsSlot) {
  unlockDates = {{"GOLA", now - 30h}};
  LoadGarage();
  RunSeconds(0.6f);
  ASSERT_EQ(ModelIn(3), "GOLA_Ghost");
  manager().carScanned = "GOLA";
  manager().ValidateCarScanned();
  EXPECT_EQ(ModelIn(3), "GOLA_Garage");
  EXPECT_EQ(AddOrderAnchor(3)->childCount(), 1);
  EXPECT_TRUE(manager().carScanned.empty());
  EXPECT_EQ(data().GetString("GOLA"), "OWNED");
  EXPECT_EQ(data().GetInt("GOLA_POS"), 3);
  EXPECT_EQ(data().GetInt("GOLA_COLOR", -1), 0);
  ASSERT_FALSE(data().unlockedCars.empty());
  EXPECT_EQ(data().unlockedCars.back().carID, "GOLA");
  // The preview is gone from the roster; the new car is there once and selected.
  EXPECT_EQ(std::count_if(manager().ownedCars.begin(), manager().ownedCars.end(),
                          [](const auto& car) { return car && !car->playable && car->carDefRef && car->carDefRef->ID == "GOLA"; }),
            0);
  EXPECT_EQ(manager().SelectedCar(), CarIn(3));
  EXPECT_EQ(orbit()->target.get(), CarIn(3)->transform());
}

TEST_F(GarageRosterTest, ScanningANewCarWithoutPreviewTakesTheFirstFreeSlot) {
  LoadGarage();
  RunFrames(1);
  manager().carScanned = "LUMA";
  manager().ValidateCarScanned();
  EXPECT_EQ(ModelIn(3), "LUMA_Garage");
  EXPECT_EQ(data().GetInt("LUMA_POS"), 3);
}

TEST_F(GarageRosterTest, ScanningAnOwnedCarSelectsItAndGivesItBackItsToyColourOnce) {
  LoadGarage();
  RunSeconds(0.6f);
  CarCusto* coroCar = CarIn(1);
  coroCar->SwitchColor(2);
  ASSERT_EQ(data().GetInt("CORO_COLOR"), 2);

  engine::LogCapture log;
  manager().carScanned = "CORO";
  manager().ValidateCarScanned();
  EXPECT_TRUE(log.Contains("Car CORO already scanned"));
  EXPECT_EQ(manager().SelectedCar(), coroCar);
  EXPECT_EQ(data().GetInt("CORO_COLOR"), 0);
  EXPECT_EQ(coroCar->mesh->materials[1], "Garage0");
  EXPECT_TRUE(manager().carScanned.empty());
  EXPECT_EQ(manager().ownedCars.size(), 3u);

  // Painted again, then back to the garage: the scan is not applied a second time.
  coroCar->SwitchColor(1);
  LoadGarage();
  RunFrames(2);
  EXPECT_EQ(data().GetInt("CORO_COLOR"), 1);
  EXPECT_EQ(coroCar->mesh->materials[1], "Garage1");
  EXPECT_EQ(GameManager::instance, &manager());
  EXPECT_EQ(CarIn(1), coroCar);  // the roster survived the load
}

TEST_F(GarageRosterTest, AnUnknownScannedCarIsRefusedAndNothingIsStored) {
  LoadGarage();
  RunFrames(1);
  engine::LogCapture log;
  manager().carScanned = "ZZZZ";
  manager().ValidateCarScanned();
  EXPECT_TRUE(log.Contains("Scanned car ZZZZ has no car definition; nothing stored"));
  EXPECT_EQ(data().GetString("ZZZZ"), "");
  EXPECT_EQ(data().unlockedCars.size(), 2u);
  EXPECT_TRUE(manager().carScanned.empty());
}

TEST_F(GarageRosterTest, AScanWithEverySlotTakenIsKeptForLater) {
  unlockDates = {{"GOLA", now}, {"LUMA", now}};
  LoadGarage();
  RunFrames(1);
  // Six slots: two cars, the placeholder, two previews; one more car fills the last.
  manager().carScanned = "OSKA";
  manager().ValidateCarScanned();
  ASSERT_EQ(ModelIn(5), "OSKA_Garage");
  // Now every slot holds a model though only three cars are owned.
  CarDefinition extra;
  extra.ID = "EXTRA";
  extra.garageTemplate = "ALDA_Garage";
  manager().validCarDef.push_back(&extra);
  engine::LogCapture log;
  manager().carScanned = "EXTRA";
  manager().ValidateCarScanned();
  EXPECT_TRUE(log.Contains("No free garage slot for car EXTRA"));
  EXPECT_EQ(manager().carScanned, "EXTRA");
  EXPECT_EQ(data().GetString("EXTRA"), "");
  manager().validCarDef.pop_back();
}

TEST_F(GarageRosterTest, BrowsingWrapsAroundTheOccupiedSlots) {
  LoadGarage();
  RunSeconds(0.6f);
  // Occupied browsing slots: 1 (the placeholder), 2 (ALDA, selected first), 3 (CORO).
  ASSERT_EQ(manager().currentSlot(), 2);
  EXPECT_EQ(manager().SelectedCar(), CarIn(0));
  manager().SwitchToNextCar();
  EXPECT_EQ(manager().currentSlot(), 3);
  EXPECT_EQ(manager().SelectedCar(), CarIn(1));
  manager().SwitchToNextCar();  // past the last occupied slot: back to the first
  EXPECT_EQ(manager().currentSlot(), 1);
  EXPECT_EQ(manager().SelectedCar(), CarIn(2));
  manager().SwitchToPreviousCar();  // before the first: the last
  EXPECT_EQ(manager().currentSlot(), 3);
  EXPECT_EQ(manager().SelectedCar(), CarIn(1));
  EXPECT_EQ(data().GetInt("LastSelectedCar"), IndexOf(CarIn(1)));
}

TEST_F(GarageRosterTest, ResetAllCarsEmptiesTheGarageAtOnce) {
  LoadGarage();
  RunFrames(1);
  manager().ResetAllCars();
  EXPECT_TRUE(manager().ownedCars.empty());
  EXPECT_EQ(AddOrderAnchor(0)->childCount(), 0);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

class GarageScanTest : public GarageFixture {
 protected:
  GarageScanTest() {
    script = engine::InputSystem::Install(*engine_)->SetSource(std::make_unique<engine::ScriptedInputSource>());
    for (const char* scene : {"Car_Scan_ms", "Car_Scan_id"}) {
      engine::SceneManager::RegisterScene(scene, 5, [](engine::Scene&) { engine::Object::Create("Scanner"); });
    }
  }
  engine::ScriptedInputSource* script = nullptr;
};

TEST_F(GarageScanTest, WithNoCarAtAllATouchOpensTheRegionsScanScene) {
  struct Case {
    const char* country;
    const char* scene;
  };
  for (const Case& c : {Case{"MY", "Car_Scan_ms"}, Case{"ID", "Car_Scan_id"}}) {
    platform.settings().SetString("Country", c.country);
    LoadGarage();
    RunFrames(1);
    data().unlockedCars.clear();
    manager().ResetAllCars();
    script->Tap(engine::Time::frameCount() + 1, {300, 300});
    RunFrames(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), c.scene) << c.country;
  }
}

TEST_F(GarageScanTest, StartingAScanHidesTheGarageCarsAndTheNextGarageLoadShowsThem) {
  LoadGarage();
  RunFrames(1);
  manager().StartCarScan();
  RunFrames(1);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Car_Scan_ms");
  EXPECT_FALSE(CarIn(0)->gameObject()->activeSelf());
  // The scanner leaves its result; back in the garage it becomes an owned car.
  manager().carScanned = "LUMA";
  LoadGarage();
  RunFrames(1);
  EXPECT_TRUE(CarIn(0)->gameObject()->activeSelf());
  EXPECT_EQ(ModelIn(3), "LUMA_Garage");
  EXPECT_TRUE(manager().carScanned.empty());
}

}  // namespace
}  // namespace game
