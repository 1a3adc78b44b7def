/*
 * Gives the garage tests a complete scene they can load, step frame by frame and inspect by slot.
 * The constructor fills the car definitions and parameters, stores the country and registers
 * templates and the scene; nothing is built until LoadGarage runs BuildGarage. A test can
 * therefore change settings, unlockDates or the UI flags first, and must load before using
 * manager(), data() or the slot helpers. Slots given to the helpers are add-order slots, not
 * browsing positions. Scene objects keep pointers to the fixture's members, so the engine has to
 * be destroyed before them.
 */
#pragma once
// A small garage on the real engine and player data (a temporary data folder): six anchors whose
// placing order differs from their browsing order, a main camera with its orbit controller, the
// garage manager and the player data in a "Garage_Scene" built here, and five cars with three paints:
// ALDA and CORO owned from the first start (region MY), GOLA and LUMA to be announced, OSKA the bonus.
#include "engine/camera/Camera.h"
#include "engine/camera/OrbitCameraController.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/core/PrefabRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"
#include "engine/services/Platform.h"
#include "game/core/CarDefinition.h"
#include "game/core/GlobalGameParams.h"
#include "game/core/PlayerData.h"
#include "game/garage/CarCusto.h"
#include "game/garage/GameManager.h"
#include "game/garage/GarageUI.h"
#include "game/traffic/GhostPlayer.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace game {

// Answers the garage's questions from plain flags that a test sets, and records the calls that
// would open panels or screens. The flags are read at each call, so a change takes effect at once.
class FakeGarageUI : public GarageUI {
 public:
  bool infoPopupShown = false;
  bool helpOrSettingsShown = false;
  bool uiElementSelected = false;
  bool pointerOverUI = false;
  int panelsShown = 0;
  std::vector<CarCusto*> taps;

  bool InfoPopupShown() const override { return infoPopupShown; }
  bool HelpOrSettingsShown() const override { return helpOrSettingsShown; }
  void ShowCarInfoAndColorPanels() override { ++panelsShown; }
  void TapOnCar(CarCusto* car) override { taps.push_back(car); }
  bool UIElementSelected() const override { return uiElementSelected; }
  bool PointerOverUI() const override { return pointerOverUI; }
};

class GarageFixture : public ::testing::Test {
 protected:
  static constexpr int kAnchors = 6;
  // Browsing order is anchor 0..5 from left to right; new cars go to anchors in this order.
  static constexpr int kAddOrder[kAnchors] = {2, 3, 1, 4, 0, 5};
  // Different from 1 so that the label's compensation for its parent's scale can be seen: 0.01 / 2
  // = 0.005.
  static constexpr float kPlaceholderScale = 2.0f;

  GarageFixture() {
    engine::Log::SetConsole(false);
    engine::MainThreadQueue::Clear();
    for (CarDefinition* car : {&alda, &coro, &gola, &luma, &oska}) MakeCar(*car);
    alda.ID = "ALDA";
    coro.ID = "CORO";
    gola.ID = "GOLA";
    luma.ID = "LUMA";
    oska.ID = "OSKA";
    for (CarDefinition* car : {&alda, &coro, &gola, &luma, &oska}) {
      car->garageTemplate = car->ID + "_Garage";
      car->ghostTemplate = car->ID + "_Ghost";
      car->driveTemplate = car->ID + "_Drive";
      // ALDA becomes "Ax ALDA", so a shown name cannot be mistaken for the ID.
      car->carNameText = car->ID.substr(0, 1) + "x " + car->ID;
    }
    params.name = "Params_MY";
    // Each entry pairs a points threshold with what it unlocks; the placeholder's text quotes the
    // 1500.
    params.unlocks = {{0, "Paint00"}, {100, "Paint01"}, {1500, "Bonus_Car"}};
    params.defaultUnlockedCarIDs = {"ALDA", "CORO"};
    params.bonusCarID = "OSKA";
    platform.settings().SetString("Country", "MY");
    GarageUI::SetCurrent(&ui);
    RegisterTemplates();
    // BuildGarage runs inside the load and reads the members as they are then, not as they are
    // here.
    engine::SceneManager::RegisterScene(GameManager::kGarageSceneName, 1, [this](engine::Scene&) { BuildGarage(); });
  }

  ~GarageFixture() override {
    GarageUI::SetCurrent(nullptr);
    // Destroy the engine while the cars, params and unlockDates that its objects point to still
    // exist. Left to member order, those would go first, because they are declared after engine_.
    // The platform is declared before it and so is still there for DatesInjector::OnDestroy.
    engine_.reset();
    engine::MainThreadQueue::Clear();
  }

  // Loads the garage; the roster is built in the first frame.
  void LoadGarage() { ASSERT_TRUE(engine::SceneManager::LoadScene(GameManager::kGarageSceneName)); }
  void RunFrames(int frames) { engine_->loop().RunFrames(frames); }
  // Counts 60 frames to the second. The added 0.5 rounds to the nearest frame, so 0.6 s gives 36
  // even if the product falls just below it.
  void RunSeconds(float seconds) { RunFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

  GameManager& manager() const { return *GameManager::instance; }
  PlayerData& data() const { return *PlayerData::instance; }
  // Slot 0 is browsing anchor 2, at x = 10. The slot must be 0 to 5; it is not checked.
  engine::Transform* AddOrderAnchor(int slot) const { return manager().carAnchorsAddOrder[slot].get(); }
  // The name of the model standing in an add-order slot, or "" when it is free.
  std::string ModelIn(int slot) const {
    engine::Transform* anchor = AddOrderAnchor(slot);
    return anchor->childCount() > 0 ? anchor->GetChild(0)->gameObject()->name() : "";
  }
  // Returns null for a free slot. Previews and the bonus placeholder are returned too, so a result
  // is not necessarily a car the player can drive.
  CarCusto* CarIn(int slot) const {
    engine::Transform* anchor = AddOrderAnchor(slot);
    return anchor->childCount() > 0 ? anchor->GetChild(0)->gameObject()->GetComponent<CarCusto>() : nullptr;
  }
  std::string UnlockTextIn(int slot) const {
    engine::Transform* anchor = AddOrderAnchor(slot);
    auto* text = anchor->GetChild(0)->gameObject()->GetComponentInChildren<engine::TextMesh>(true);
    return text ? text->text : "<none>";
  }
  engine::OrbitCameraController* orbit() const { return cameraObject->GetComponent<engine::OrbitCameraController>(); }
  // Gives the position in ownedCars, the numbering that carSelectedIndex and the stored
  // LastSelectedCar use, or -1 when the car is not in the roster.
  int IndexOf(const CarCusto* car) const {
    for (std::size_t i = 0; i < manager().ownedCars.size(); ++i)
      if (manager().ownedCars[i].get() == car) return static_cast<int>(i);
    return -1;
  }

  testing_support::TemporaryFolder folder;
  // A member only so that the file is written at this point: after folder exists and before
  // platform is given its path. The temporary stream closes at the end of the expression, so the
  // content is complete by then.
  bool remoteFileWritten_ = static_cast<bool>(std::ofstream(folder / "remote.json") << "{}");
  engine::Platform platform{Options(folder)};
  std::unique_ptr<engine::Engine> engine_ = std::make_unique<engine::Engine>();
  FakeGarageUI ui;
  CarDefinition alda, coro, gola, luma, oska;
  GlobalGameParams params;
  // A fixed clock at 21:00, so an unlock date of now + 1h is 22:00 and still falls on 12/22/2026,
  // as the preview texts expect.
  std::chrono::local_seconds now = std::chrono::local_days{std::chrono::year{2026} / 12 / 22} + std::chrono::hours{21};
  // Timed unlock dates put in place when the player data has loaded (as the remote settings would).
  std::map<std::string, std::chrono::local_seconds> unlockDates;
  // Null until the garage is loaded; each load points it at the new camera.
  engine::Object* cameraObject = nullptr;

 private:
  // Static because it runs while members are still being initialised; it needs only the folder,
  // which is declared first.
  static engine::PlatformOptions Options(const testing_support::TemporaryFolder& folder) {
    engine::PlatformOptions options;
    options.dataFolder = folder / "data";
    options.cloudFolder = folder / "cloud";
    options.remoteSettingsSource = (folder / "remote.json").string();
    return options;
  }

  static void MakeCar(CarDefinition& car) {
    for (int i = 0; i < 3; ++i) {
      CarPaint paint;
      paint.unlockID = "Paint0" + std::to_string(i);
      paint.garagePaintMat = "Garage" + std::to_string(i);
      paint.racePaintMat = "Race" + std::to_string(i);
      // Red grows by 0.1 per paint, so a marker's colour tells which paint it shows.
      paint.uiColor = engine::Color(0.1f * i, 0, 0, 1);
      car.carPaints.push_back(paint);
    }
  }

  void RegisterTemplates() {
    for (const CarDefinition* car : {&alda, &coro, &gola, &luma, &oska}) {
      // The factories keep pointers to the fixture's definitions and run later, when a model is
      // instantiated.
      engine::PrefabRegistry::Register(car->garageTemplate, [car] {
        engine::Object* model = engine::Object::Create(car->garageTemplate);
        auto* body = model->AddComponent<engine::MeshRenderer>();
        // Names that no paint uses: "Template" still in the second place means the model was never
        // painted.
        body->materials = {"Chrome", "Template"};
        auto* custo = model->AddComponent<CarCusto>();
        custo->carDefRef = car;
        custo->mesh = body;
        custo->materialID = 1;
        // Gives GarageTaps::ModelAt something to hit under the pointer.
        model->AddComponent<engine::BoxCollider>()->SetSize({2, 1.4f, 4.4f});
        return model;
      });
      engine::PrefabRegistry::Register(car->ghostTemplate, [car] {
        engine::Object* ghost = engine::Object::Create(car->ghostTemplate);
        // No CarCusto is added here, though the roster tests find one on a placed preview; it is
        // attached when the garage places the ghost.
        ghost->AddComponent<GhostPlayer>();
        return ghost;
      });
    }
    engine::PrefabRegistry::Register("hiddenNova", [] {
      engine::Object* placeholder = engine::Object::Create("hiddenNova");
      placeholder->transform()->SetLocalScale(engine::Vector3::one * kPlaceholderScale);
      // carDefRef stays unset, which is how a test can tell the placeholder from a real car.
      placeholder->AddComponent<CarCusto>()->playable = false;
      return placeholder;
    });
    engine::PrefabRegistry::Register("UnlockText", [] {
      engine::Object* label = engine::Object::Create("UnlockText");
      label->AddComponent<engine::TextMesh>();
      return label;
    });
  }

  // Runs on every load of the scene. The manager's and player data's fields are filled here,
  // before the first frame, because that frame builds the roster from them.
  void BuildGarage() {
    engine::Object* anchors = engine::Object::Create("CarAnchors");
    std::vector<engine::Ref<engine::Transform>> browsing;
    for (int i = 0; i < kAnchors; ++i) {
      engine::Object* anchor = engine::Object::Create("Anchor" + std::to_string(i));
      anchor->transform()->SetParent(anchors->transform());
      anchor->transform()->SetPosition({i * 5.0f, 0, 0});
      browsing.emplace_back(anchor->transform());
    }
    cameraObject = engine::Object::Create("Main Camera");
    cameraObject->SetTag(engine::Camera::kMainCameraTag);
    cameraObject->transform()->SetPosition({10, 3, -10});
    cameraObject->AddComponent<engine::Camera>();
    auto* orbitController = cameraObject->AddComponent<engine::OrbitCameraController>();
    orbitController->minDistance = 3;
    orbitController->maxDistance = 7;

    engine::Object* persistent = engine::Object::Create("Persistent");
    engine::Object* managerObject = engine::Object::Create("GameManager");
    managerObject->transform()->SetParent(persistent->transform());
    auto* gameManager = managerObject->AddComponent<GameManager>();
    gameManager->validCarDef = {&alda, &coro, &gola, &luma, &oska};
    gameManager->carAnchors = browsing;
    // Slots 0 to 5 become anchors 2, 3, 1, 4, 0 and 5, at x = 10, 15, 5, 20, 0 and 25.
    for (int slot : kAddOrder) gameManager->carAnchorsAddOrder.push_back(browsing[slot]);
    gameManager->hiddenNova = "hiddenNova";
    gameManager->carUnlockTextTemplate = "UnlockText";
    // Reads the member at each call, so a test can move the time after loading.
    gameManager->now = [this] { return now; };

    engine::Object* dataObject = engine::Object::Create("PlayerData");
    dataObject->transform()->SetParent(persistent->transform());
    auto* playerData = dataObject->AddComponent<PlayerData>();
    playerData->myParams = &params;
    // Both point at one object, so changing the country does not change the unlocks or default
    // cars.
    playerData->idParams = &params;
    playerData->links.validCarDefinitions = [] {
      // Looks the manager up when called, and gives an empty list while there is none.
      return GameManager::instance ? GameManager::instance->validCarDef : std::vector<const CarDefinition*>{};
    };
    // The remote dates of this test, once the player data has read its (empty) remote settings.
    dataObject->AddComponent<DatesInjector>()->dates = &unlockDates;
  }

  // Puts the test's timed unlock dates into the player data right after it loads, which is when the
  // cloud store's answer arrives (the injector hears it after the player data).
  class DatesInjector : public engine::Component {
   public:
    std::map<std::string, std::chrono::local_seconds>* dates = nullptr;
    void OnEnable() override {
      if (PlayerData::instance && PlayerData::instance->IsLoaded()) {
        Inject();
      } else if (engine::Platform* platform = engine::Platform::Current()) {
        // The callback holds this component, so OnDestroy has to remove it; subscription_ stays 0
        // when none was made.
        subscription_ = platform->cloud().initialized.Add([this](bool) { Inject(); });
      }
    }
    void OnDestroy() override {
      if (engine::Platform* platform = engine::Platform::Current(); platform && subscription_)
        platform->cloud().initialized.Remove(subscription_);
    }

   private:
    void Inject() {
      // Replaces the whole map with a copy. Later changes to unlockDates have no effect until
      // another injection, so tests then write to data().carUnlockDate instead. An empty map
      // leaves the loaded dates alone.
      if (PlayerData::instance && dates && !dates->empty()) PlayerData::instance->carUnlockDate = *dates;
    }
    engine::CallbackId subscription_ = 0;
  };
};

}  // namespace game
