// The game's real scan scenes on a fresh engine with the real records: each region's screen, its AR
// camera and one target per toy named after its car ID; the camera focus; the developer panel.
#include "engine/ar/ArController.h"
#include "engine/ar/CameraDevice.h"
#include "engine/ar/ImageTargetBehaviour.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/services/MemoryAnalyticsSink.h"
#include "engine/ui/DebugPanel.h"
#include "game/core/RecordStore.h"
#include "game/garage/GameManager.h"
#include "game/scan/CameraFocus.h"
#include "game/scan/CarScanManager.h"
#include "game/scan/CustomTrackableEventHandler.h"
#include "game/scenes/GameScenes.h"
#include "tests/game/scenes/FirstRunPlatform.h"

#include <gtest/gtest.h>

namespace game {
namespace {
using namespace engine;

// Opens the scan screen the way a player reaches it, from the boot scene through the splash and
// the garage, and checks what the registered scenes put there. The fixture sets up silent audio,
// no camera and the game's scenes on its own engine; each test then calls OpenScanFromGarage with
// a country, which decides the scan scene. The camera settings and the main thread queue are
// static state, so they are set or cleared both before and after each test.
class CarScanSceneTest : public ::testing::Test {
 protected:
  CarScanSceneTest() {
    Log::SetConsole(false);
    MainThreadQueue::Clear();
    ar::CameraDevice::Configure("", false);  // no camera in the tests
    AudioSystem::Install(engine, AudioOutput::Silent);
    RegisterGameScenes();
  }
  ~CarScanSceneTest() override {
    ar::CameraDevice::Configure("", true);
    MainThreadQueue::Clear();
  }

  // The ASSERTs return only from this helper, not from the calling test, so callers check for the
  // objects they need themselves.
  void OpenScanFromGarage(const char* country) {
    platform.settings().SetString("Country", country);
    platform.settings().SetString("PrivacyOK", "true");
    ASSERT_TRUE(SceneManager::LoadScene(kBootSceneIndex));
    // The splash holds the garage back for its delay, then loads it over a few frames.
    engine.loop().RunFrames(1);
    // Stops as soon as the garage is the active scene; the limit of 600 frames turns a garage that
    // never loads into a failure instead of an endless loop.
    for (int i = 0; i < 600 && SceneManager::GetActiveScene()->name() != kGarageSceneName; ++i) engine.loop().RunFrames(1);
    ASSERT_NE(GameManager::instance, nullptr);
    engine.loop().RunFrames(60);  // the garage's cars are placed
    GameManager::instance->StartCarScan();
    engine.loop().RunFrames(2);
  }

  // The order of these members matters: platform refers into firstRun, and the engine is built
  // after both and destroyed before them.
  FirstRunPlatform firstRun;
  Platform& platform = firstRun.platform;
  Engine engine;
};

TEST_F(CarScanSceneTest, EachRegionOpensItsScreenWithItsDatasetAndATargetPerToy) {
  struct Case {
    const char* country;
    const char* scene;
    const char* dataset;
  };
  // Both rows share one engine, so the second boots again from the first region's open scan
  // screen.
  for (const Case& c : {Case{"MY", "Car_Scan_ms", "Kestrani_Volturna_OT"}, Case{"ID", "Car_Scan_id", "Volturna_ID_OT"}}) {
    SCOPED_TRACE(c.scene);
    OpenScanFromGarage(c.country);
    ASSERT_EQ(SceneManager::GetActiveScene()->name(), c.scene);
    ASSERT_NE(ar::ArController::instance, nullptr);
    EXPECT_EQ(ar::ArController::instance->dataset, c.dataset);
    ASSERT_NE(Object::FindObjectOfType<CarScanManager>(), nullptr);
    const auto targets = Object::FindObjectsOfType<ar::ImageTargetBehaviour>();
    EXPECT_EQ(targets.size(), 12u);
    for (ar::ImageTargetBehaviour* target : targets) {
      const std::string car = target->gameObject()->name();
      // The object's name has to be a car ID in the records, since that name is what a recognition
      // passes on as the car.
      EXPECT_NE(RecordStore::Game().FindCarByID(car), nullptr) << car;
      EXPECT_EQ(target->targetName, car + "_Package");
      EXPECT_NE(target->GetComponent<CustomTrackableEventHandler>(), nullptr);
    }
    // The garage's cars are hidden while the screen is open.
    for (const auto& anchor : GameManager::instance->carAnchors) {
      // An anchor may be null or hold no car; only those with a car have something to hide.
      if (anchor && anchor->childCount() > 0) {
        EXPECT_FALSE(anchor->GetChild(0)->gameObject()->activeSelf());
      }
    }
  }
}

TEST_F(CarScanSceneTest, TheCameraFocusesByItselfWhenTrackingStartsAndAfterEveryPause) {
  OpenScanFromGarage("MY");
  ar::ArController* controller = ar::ArController::instance;
  ASSERT_NE(controller, nullptr);
  ASSERT_NE(Object::FindObjectOfType<CameraFocus>(), nullptr);
  EXPECT_EQ(controller->focusMode(), ar::FocusMode::Normal);
  // With no camera the event is raised by hand, as if tracking had started.
  controller->onTrackingStarted.Invoke();
  EXPECT_EQ(controller->focusMode(), ar::FocusMode::ContinuousAuto);
  // Goes back to Normal, so that ContinuousAuto after the pause can only come from the resume.
  // Pausing alone must leave the mode as it is.
  controller->SetFocusMode(ar::FocusMode::Normal);
  controller->SetPaused(true);
  EXPECT_EQ(controller->focusMode(), ar::FocusMode::Normal);
  controller->SetPaused(false);
  EXPECT_EQ(controller->focusMode(), ar::FocusMode::ContinuousAuto);
}

TEST_F(CarScanSceneTest, TheScreenStartsTheDeveloperPanelAndAsksForTheCameraWhenThereIsNone) {
  auto events = std::make_shared<MemoryAnalyticsSink>();
  // Added before the screen opens, because the missing camera is reported while it opens.
  platform.analytics().AddSink(events);
  OpenScanFromGarage("MY");
  CarScanManager* screen = Object::FindObjectOfType<CarScanManager>();
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(screen->settings.supportEmail.empty());
  // Calling an empty std::function throws, so the test stops here if the scene has not set it.
  ASSERT_TRUE(screen->startDebugPanel);
  screen->startDebugPanel();
  EXPECT_TRUE(DebugPanel::Current().started());
  EXPECT_NE(DebugPanel::Current().Find("AddAllCars"), nullptr);
  int notAuthorised = 0;
  for (const auto& e : events->Events()) notAuthorised += e.name == "CameraNotAuthorized";
  // Exactly one event: the report is not repeated in each frame the screen runs.
  EXPECT_EQ(notAuthorised, 1);
}

}  // namespace
}  // namespace game
