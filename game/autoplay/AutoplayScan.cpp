// The autoplay session's scan: from the garage it opens the scan screen as the garage's scan entry
// does, waits for the camera (`--camera`) to show a toy, lets the gauge fill, and checks that the
// garage took the car in. The session then plays that car.
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/log/Log.h"
#include "game/autoplay/Autoplay.h"
#include "game/core/PlayerData.h"
#include "game/garage/GameManager.h"
#include "game/scan/CarScanManager.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace game {
using namespace engine;

namespace {
// The camera's pictures come at their own pace, whatever the frame rate of a headless run.
constexpr std::chrono::seconds kRecognitionWait{60};
// The wall time each frame gives the camera's worker while the screen waits for a toy: the worker
// opens the image module and recognises at its own pace, and a busy machine slows it, not the frames.
constexpr std::chrono::milliseconds kWorkerShare{4};
}  // namespace

Routine Autoplay::ScanToy() {
  GameManager& manager = *GameManager::instance;
  Log::Info("Autoplay: opening the scan screen");
  manager.StartCarScan();
  const std::string scanScene = manager.carScanSceneName();
  std::function<bool()> screenOpen = [scanScene] {
    Scene* active = SceneManager::GetActiveScene();
    return active && active->name() == scanScene && Object::FindObjectOfType<CarScanManager>();
  };
  co_await WaitFor("the scan screen opens", screenOpen);
  if (failed_) co_return;

  // Waits on the wall clock, and gives the camera's worker the processor between frames.
  const auto deadline = std::chrono::steady_clock::now() + kRecognitionWait;
  auto recognised = [] {
    CarScanManager* scan = Object::FindObjectOfType<CarScanManager>();
    return scan && scan->scanningFeedback && scan->scanningFeedback->activeSelf();
  };
  std::function<bool()> recognisedOrLate = [recognised, deadline] {
    std::this_thread::sleep_for(kWorkerShare);
    return recognised() || std::chrono::steady_clock::now() > deadline;
  };
  co_await WaitUntil(recognisedOrLate);
  if (!recognised()) {
    Fail("the scan screen recognises a toy in the camera's pictures");
    co_return;
  }
  const std::string carID = manager.carScanned;
  Log::Info("Autoplay: the scan screen recognised car {}", carID);

  std::function<bool()> validated = [] {
    Scene* active = SceneManager::GetActiveScene();
    return active && active->name() == GameManager::kGarageSceneName && GameManager::instance &&
           GameManager::instance->carScanned.empty();
  };
  co_await WaitFor("the gauge fills and the garage takes the scanned car", validated);
  if (failed_) co_return;
  const PlayerData* data = PlayerData::instance;
  const bool owned = data && std::any_of(data->unlockedCars.begin(), data->unlockedCars.end(),
                                         [&](const CarPlayerValues& car) { return car.carID == carID; });
  if (!owned) {
    Fail("the scanned car in the garage");
    co_return;
  }
  Log::Info("Autoplay: the garage validated scanned car {}", carID);
  if (options().car.empty() && options().challenge.empty()) options().car = carID;
}

}  // namespace game
