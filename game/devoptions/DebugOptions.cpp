/*
 * Carries out the developer options by reaching into the live objects of the game: the garage
 * manager, the player data, the active vehicle, the main camera and the platform's storage. Many
 * of these exist only in some scenes, so the methods look them up at each call and do nothing, or
 * return 0, when one is absent. Some options are plain flags that other code reads, some keep a
 * copy of the value they last applied, and the tuning values are read straight from their owners.
 */
#include "game/devoptions/DebugOptions.h"

#include "engine/camera/Camera.h"
#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/services/Platform.h"
#include "engine/storage/Files.h"
#include "engine/storage/Folders.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "engine/vehicle/VehicleSettings.h"
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/core/PlayerData.h"
#include "game/core/Unlock.h"
#include "game/driving/PlayerCarController.h"
#include "game/garage/GameManager.h"

#include <algorithm>

namespace game {
using namespace engine;

namespace {
void StoreCountry(const char* code) {
  if (Platform* platform = Platform::Current()) {
    platform->settings().SetString("Country", code);
  } else {
    Log::Error("No stored settings to keep the country {}", code);
  }
}

bool Owns(const PlayerData& data, const std::string& carID) {
  return std::any_of(data.unlockedCars.begin(), data.unlockedCars.end(),
                     [&](const CarPlayerValues& values) { return values.carID == carID; });
}
}  // namespace

void DebugOptions::SetIndonesian() { StoreCountry("ID"); }
void DebugOptions::SetMalaysian() { StoreCountry("MY"); }

// Needs both the garage and the player data. The car count is compared with the number of anchors,
// so with 12 anchors a player who has 12 cars gets no more. The ID travels through carScanned,
// which must be set before ValidateCarScanned, as that call is not given the ID.
void DebugOptions::AddCar(const std::string& carID) {
  GameManager* manager = GameManager::instance;
  PlayerData* data = PlayerData::instance;
  if (!manager || !data) return;
  if (data->unlockedCars.size() >= manager->carAnchors.size()) return;
  Log::Info("Debug: adding car {}", carID);
  manager->carScanned = carID;
  manager->ValidateCarScanned(-1);
}

void DebugOptions::AddAllCars() {
  for (const char* carID : kAllCars) {
    // Ownership is looked up afresh for each car, so cars the player has are not added twice. Once
    // the anchors are used up, the remaining AddCar calls return without effect.
    if (PlayerData::instance && !Owns(*PlayerData::instance, carID)) AddCar(carID);
  }
}

void DebugOptions::GetAllTrophies() {
  GameManager* manager = GameManager::instance;
  PlayerData* data = PlayerData::instance;
  if (!manager || !data) return;
  // Counted from zero, so using the option again gives the same total instead of adding to the
  // last one.
  data->completedChallenges = 0;
  for (const CarDefinition* car : manager->validCarDef) {
    if (!car) continue;
    for (const ChallengeDefinition* challenge : car->challenges) {
      if (!challenge) continue;
      ++data->completedChallenges;
      // Fills in the target score only where the player has none; an existing score is kept.
      data->challengeScores.try_emplace(challenge->name, challenge->targetScore);
      if (!data->GetString(challenge->name, "").empty()) data->challengeCompletion.push_back(challenge->name);
    }
  }
}

int32_t DebugOptions::Points() const { return PlayerData::instance ? PlayerData::instance->totalPoints : 0; }

void DebugOptions::SetPoints(int32_t points) {
  PlayerData* data = PlayerData::instance;
  if (!data) return;
  // Both states have to be read before PopulateUnlockedItems, or there would be nothing to compare
  // the new ones with.
  const bool bonusBefore = data->IsIDUnlocked(Unlock::kBonusCar);
  const std::size_t colorsBefore = data->unlockedColors.size();
  data->totalPoints = points;
  data->SetInt("Points", points);
  // Comes after totalPoints is set, since the new total is not passed to it.
  data->PopulateUnlockedItems();
  // Only growth raises the flag: going from 3 colours to 5 sets it, while an unchanged or smaller
  // number leaves it as it was.
  if (data->unlockedColors.size() > colorsBefore) data->colorJustUnlocked = true;
  // Runs only when the bonus car goes from locked to unlocked, so raising the points further does
  // not grant it again.
  if (!bonusBefore && data->IsIDUnlocked(Unlock::kBonusCar)) data->UnlockBonusCar();
}

// Flips the flag, so a second use locks the challenges again.
void DebugOptions::UnlockAllChallenges() {
  Log::Info("Toggling challenges");
  allChallengesUnlocked = !allChallengesUnlocked;
  Log::Info(allChallengesUnlocked ? "True" : "False");
}

void DebugOptions::SetPlayerAsAI() {
  const bool was = playerIsAi;
  playerIsAi = !playerIsAi;
  Log::Info("Player car is {}AI controlled", was ? "no longer " : "now ");
}

void DebugOptions::CreateGhost() { alwaysCreateGhost = !alwaysCreateGhost; }

// Works through the stored settings, the cloud store, the completion list in memory and the ghost
// folder, in that order. The cloud part is skipped unless the cloud is initialised, and the later
// steps run even without a platform.
void DebugOptions::ClearStoredSettings() {
  Log::Info("Clearing every stored setting and the cloud store");
  Platform* platform = Platform::Current();
  if (platform) {
    platform->settings().DeleteAll();
    if (platform->cloud().IsInitialized()) {
      Log::Info("Remove all keys");
      platform->cloud().RemoveAllKeys();
      platform->cloud().Synchronize();
    }
  }
  if (PlayerData::instance) PlayerData::instance->challengeCompletion.clear();
  const std::filesystem::path ghosts = Folders::PersistentDataPath() / "GhostTimers";
  // A player without saved ghosts may have no such folder, so this is logged as information and
  // ends the method.
  if (!Files::DirectoryExists(ghosts)) {
    Log::Info("Ghosts folder not found.");
    return;
  }
  Log::Info("Deleting ghosts");
  Files::DeleteDirectory(ghosts);
}

void DebugOptions::ToggleAutoGas() {
  VehiclePhysics* vehicle = VehicleSceneManager::Instance().activePlayerVehicle();
  if (!vehicle) return;
  if (auto* driver = vehicle->gameObject()->GetComponent<PlayerCarController>()) driver->autoGas = !driver->autoGas;
}

void DebugOptions::ToggleHUD() {
  if (Object* hud = VehicleSceneManager::Instance().activePlayerCanvas()) hud->SetActive(!hud->activeSelf());
}

// The choice is remembered even without a main camera, but only the camera that is main now is
// changed; one that takes over later is not touched from here.
void DebugOptions::SetSkyBoxActive(bool active) {
  skyBoxActive_ = active;
  if (Camera* camera = Camera::main())
    camera->clearFlags = active ? Camera::ClearFlags::Skybox : Camera::ClearFlags::SolidColor;
}

// As with the sky box, the flag is stored first and then applied only to the vehicle active at
// this moment.
void DebugOptions::SetCarRendererActive(bool active) {
  carRendererActive_ = active;
  VehiclePhysics* vehicle = VehicleSceneManager::Instance().activePlayerVehicle();
  if (!vehicle) return;
  for (Renderer* renderer : vehicle->gameObject()->GetComponentsInChildren<Renderer>(true)) renderer->SetEnabled(active);
}

void DebugOptions::SetShadows(ShadowQuality quality) {
  shadows_ = quality;
  engine::QualitySettings::shadows() = quality;
}

void DebugOptions::SetForwardDeferred(bool forward) {
  forwardDeferred_ = forward;
  if (Camera* camera = Camera::main())
    camera->renderingPath = forward ? Camera::RenderingPath::Forward : Camera::RenderingPath::DeferredShading;
}

// No copy is kept here, so a change made elsewhere in VehicleSettings shows up at the next read.
float DebugOptions::Sensitivity() const { return VehicleSettings::Instance().uiButtonSensitivity; }
void DebugOptions::SetSensitivity(float value) { VehicleSettings::Instance().uiButtonSensitivity = value; }
float DebugOptions::Gravity() const { return VehicleSettings::Instance().uiButtonGravity; }
void DebugOptions::SetGravity(float value) { VehicleSettings::Instance().uiButtonGravity = value; }

float DebugOptions::SteeringWheelMultiplier() const {
  return PlayerData::instance ? PlayerData::instance->steeringWheelInputMult : 0.0f;
}
// Writes the value twice: under its key for later runs and into the field for the current one.
// Dropping either would make the two disagree. The next two setters follow the same pattern.
void DebugOptions::SetSteeringWheelMultiplier(float value) {
  if (!PlayerData::instance) return;
  PlayerData::instance->SetFloat("SteeringWheelSensi", value);
  PlayerData::instance->steeringWheelInputMult = value;
}

float DebugOptions::MinSteerAngleForGasDim() const {
  return PlayerData::instance ? PlayerData::instance->minSteerAngleForGasDim : 0.0f;
}
void DebugOptions::SetMinSteerAngleForGasDim(float value) {
  if (!PlayerData::instance) return;
  PlayerData::instance->SetFloat("MinSteerAngleForGasDim", value);
  PlayerData::instance->minSteerAngleForGasDim = value;
}

float DebugOptions::GasCoeffAtMaxSteerAngle() const {
  return PlayerData::instance ? PlayerData::instance->gasCoeffAtMaxSteerAngle : 0.0f;
}
void DebugOptions::SetGasCoeffAtMaxSteerAngle(float value) {
  if (!PlayerData::instance) return;
  PlayerData::instance->SetFloat("GasCoeffAtMaxSteerAngle", value);
  PlayerData::instance->gasCoeffAtMaxSteerAngle = value;
}

// Sets this object's own values only and must match the initialisers in the header. The setters
// are not called, so the camera, the car's renderers and the engine's shadow quality stay as last
// applied, and so do tuning values held by the player data and the vehicle settings.
void DebugOptions::Reset() {
  allChallengesUnlocked = false;
  playerIsAi = false;
  alwaysCreateGhost = false;
  UnloadingMargin = 100.0f;
  LoadingBehindDistance = 100.0f;
  LoadingForwardDistance = 200.0f;
  skyBoxActive_ = true;
  carRendererActive_ = true;
  shadows_ = ShadowQuality::HardOnly;
  forwardDeferred_ = true;
  roadsActive = extrasActive = rocksActive = vegetationActive = sidesActive = true;
}

}  // namespace game
