// GameManager: creation, scene hooks, selection and browsing, the scan scene and the garage loads.
// The roster is built in GameManagerRoster.cpp, the camera moves are in GameManagerCamera.cpp and the
// race launch in GameManagerRace.cpp.
#include "game/garage/GameManager.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/services/Platform.h"
#include "game/core/CarDefinition.h"
#include "game/core/PlayerData.h"
#include "game/frontend/FaderManager.h"
#include "game/garage/CarCusto.h"
#include "game/garage/GarageUI.h"
#include "game/garage/EngineCameraTweens.h"

#include <algorithm>
#include <ctime>

namespace game {
using namespace engine;

GameManager* GameManager::instance = nullptr;

namespace {
std::string LocalString(std::string_view key, std::string_view fallback) {
  Platform* platform = Platform::Current();
  return platform ? platform->settings().GetString(key, fallback) : std::string(fallback);
}

int32_t LocalInt(std::string_view key, int32_t fallback) {
  Platform* platform = Platform::Current();
  return platform ? platform->settings().GetInt(key, fallback) : fallback;
}

// The device's wall clock, as a reading without time zone (how the remote dates are given).
std::chrono::local_seconds LocalNow() {
  const std::time_t utc = std::time(nullptr);
  std::tm local{};
  localtime_r(&utc, &local);
  using namespace std::chrono;
  const local_days day{year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
                       static_cast<unsigned>(local.tm_mday)};
  return day + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
}

// The common parent of the anchors (their root when they sit deeper).
Transform* AnchorsParent(const std::vector<Ref<Transform>>& anchors) {
  for (const auto& anchor : anchors) {
    if (anchor && anchor->parent()) return anchor->parent();
  }
  return nullptr;
}
}  // namespace

void GameManager::Awake() {
  if (instance != nullptr && instance != this) {
    // The garage loaded again: the live manager keeps its roster; this copy and its empty anchors go.
    duplicate_ = true;
    Transform* ownAnchors = AnchorsParent(carAnchors);
    if (ownAnchors && ownAnchors != AnchorsParent(instance->carAnchors) &&
        !transform()->IsChildOf(ownAnchors)) {
      Object::Destroy(ownAnchors->gameObject());
    }
    Object::Destroy(gameObject());
    return;
  }
  instance = this;
  RaceGarage::SetCurrent(this);
  Object::DontDestroyOnLoad(transform()->root()->gameObject());
  if (Transform* anchors = AnchorsParent(carAnchors)) Object::DontDestroyOnLoad(anchors->root()->gameObject());

  if (!cameraTweens) {
    ownedTweens_ = std::make_unique<EngineCameraTweens>();
    cameraTweens = ownedTweens_.get();
  }
  if (!now) {
    now = [] { return LocalNow(); };
  }
  sceneLoadedAt_ = Time::time();

  loadedSubscription_ = SceneManager::sceneLoaded().Add([this](Scene* scene, LoadSceneMode mode) { CheckLoadCar(scene, mode); });
  raceLoadedSubscription_ =
      SceneManager::sceneLoaded().Add([this](Scene* scene, LoadSceneMode mode) { OnSceneLoaded(scene, mode); });
  activeSubscription_ =
      SceneManager::activeSceneChanged().Add([this](Scene* current, Scene* next) { ManageSoundNewScene(current, next); });

  // The engine has no frame-rate cap or screen-sleep setting yet; the garage asks for 30 frames a
  // second and a screen that never sleeps once it has.
  if (LocalInt("DevMode", 0) == 1) {
    Log::Info("Developer mode: starting the debug options panel");
    if (startDebugPanel) startDebugPanel();
  }
}

void GameManager::OnDestroy() {
  if (duplicate_) return;
  SceneManager::sceneLoaded().Remove(loadedSubscription_);
  SceneManager::sceneLoaded().Remove(raceLoadedSubscription_);
  SceneManager::activeSceneChanged().Remove(activeSubscription_);
  if (instance == this) instance = nullptr;
  if (RaceGarage::Current() == this) RaceGarage::SetCurrent(nullptr);
}

CarCusto* GameManager::SelectedCar() const {
  if (carSelectedIndex < 0 || carSelectedIndex >= static_cast<int32_t>(ownedCars.size())) return nullptr;
  return ownedCars[carSelectedIndex].get();
}

const ChallengeDefinition* GameManager::SelectedChallenge() const {
  if (challengeSelectedIndex < 0 || challengeSelectedIndex >= static_cast<int32_t>(validChallenges.size()))
    return nullptr;
  return validChallenges[challengeSelectedIndex];
}

const CarDefinition* GameManager::SelectedCarDefinition() const {
  const CarCusto* car = SelectedCar();
  return car ? car->carDefRef : nullptr;
}

std::string GameManager::carScanSceneName() const {
  return LocalString("Country", "MY") == "MY" ? "Car_Scan_ms" : "Car_Scan_id";
}

void GameManager::Update() {
  // A duplicate (the garage loaded again) lives until the end of its first frame: the live manager
  // keeps the roster, and the copy has none of its run-time links.
  if (duplicate_) return;
  const bool empty = ownedCars.empty();
  if (empty && (Input::GetMouseButtonDown(0) || Input::touchCount() > 0)) StartCarScan();
  if (ownedCars.empty() && PlayerData::instance && !PlayerData::instance->unlockedCars.empty()) {
    BuildRoster();
  } else if (!ownedCars.empty() && PlayerData::instance && PlayerData::instance->carUnlockDate != previewDates_) {
    RefreshPreviews();
  }
  TrySelectFirstCar();
}

void GameManager::TrySelectFirstCar() {
  if (carSelectedIndex >= 0) return;
  if (FaderManager::instance && FaderManager::instance->IsFading()) return;
  if (Time::time() - sceneLoadedAt_ <= kFirstSelectionDelay) return;
  GarageUI* ui = GarageUI::Current();
  if (!ui || ui->InfoPopupShown()) return;
  carSelectedIndex = PlayerData::instance ? PlayerData::instance->GetInt("LastSelectedCar", 0) : 0;
  // Nothing stored (a first start: place 0, the bonus placeholder that stands first in the list), or a
  // stored place that now holds a locked model: the first car the player can drive instead.
  const bool playable = carSelectedIndex >= 0 && carSelectedIndex < static_cast<int32_t>(ownedCars.size()) &&
                        ownedCars[carSelectedIndex] && ownedCars[carSelectedIndex]->playable;
  if (!playable) {
    carSelectedIndex = 0;
    for (std::size_t i = 0; i < ownedCars.size(); ++i) {
      if (ownedCars[i] && ownedCars[i]->playable && ownedCars[i]->carDefRef) {
        carSelectedIndex = static_cast<int32_t>(i);
        break;
      }
    }
  }
  SetCameraTarget();
  ui->ShowCarInfoAndColorPanels();
}

// --- Selection --------------------------------------------------------------------------------------

void GameManager::SelectCar(CarCusto* car) {
  for (std::size_t i = 0; i < ownedCars.size(); ++i) {
    if (ownedCars[i].get() == car) {
      carSelectedIndex = static_cast<int32_t>(i);
      SetCameraTarget();
      return;
    }
  }
  Log::Error("SelectCar: the car is not in the garage");
}

int GameManager::OwnedCarIndexInSlot(Transform* anchor) const {
  for (std::size_t i = 0; i < ownedCars.size(); ++i) {
    CarCusto* car = ownedCars[i].get();
    if (car && car->transform()->IsChildOf(anchor)) return static_cast<int>(i);
  }
  return -1;
}

void GameManager::SwitchToNextCar() { SwitchCar(+1); }

void GameManager::SwitchToPreviousCar() { SwitchCar(-1); }

// Browses to the nearest slot in `direction` that holds an owned car, wrapping round the anchors.
void GameManager::SwitchCar(int direction) {
  const int count = static_cast<int>(carAnchors.size());
  for (int step = 1; step <= count; ++step) {
    const int slot = ((currentSlot_ + direction * step) % count + count) % count;
    Transform* anchor = carAnchors[slot].get();
    if (!anchor || anchor->childCount() == 0) continue;
    const int index = OwnedCarIndexInSlot(anchor);
    if (index < 0) continue;
    carSelectedIndex = index;
    SetCameraTarget();
    return;
  }
}

// --- Scenes ----------------------------------------------------------------------------------------

void GameManager::StartCarScan() {
  for (const auto& car : ownedCars) {
    if (car) car->gameObject()->SetActive(false);
  }
  const std::string scanScene = carScanSceneName();
  Scene* active = SceneManager::GetActiveScene();
  if (active && active->name() == scanScene) return;
  SceneManager::LoadScene(scanScene, LoadSceneMode::Single);
}

void GameManager::LoadGarageScene() { SceneManager::LoadScene(kGarageSceneName, LoadSceneMode::Single); }

void GameManager::LoadGarageSceneWithFader() {
  if (!FaderManager::instance) {
    LoadGarageScene();
    return;
  }
  StartRoutine(FaderManager::instance->LoadSceneWithFade(kGarageSceneName, 1, "", LoadSceneMode::Single));
}

void GameManager::CheckLoadCar(Scene* scene, LoadSceneMode mode) {
  if (mode == LoadSceneMode::Single) sceneLoadedAt_ = Time::time();
  if (!scene || scene->name().find("Garage") == std::string::npos) return;
  for (const auto& anchor : carAnchors) {
    if (anchor && anchor->childCount() > 0) anchor->GetChild(0)->gameObject()->SetActive(true);
  }
  if (!carScanned.empty()) {
    ValidateCarScanned(-1);
    return;
  }
  // Back from a race or the scan screen: the garage's new camera turns to the car still selected
  // (the first selection only happens once).
  if (carSelectedIndex >= 0) SetCameraTarget();
}

void GameManager::ResetAllCars() {
  for (const auto& car : ownedCars) {
    if (car) Object::DestroyImmediate(car->gameObject());
  }
  ownedCars.clear();
  previews_.clear();
  previewDates_.clear();
}

}  // namespace game
