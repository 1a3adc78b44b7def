#pragma once
// The long-lived manager of the game. Created with the garage, it survives every scene load and owns
// the garage roster: the car models on the garage's anchors (owned cars, the locked bonus-car
// placeholder and locked previews of announced cars), the selected car and challenge, the validation
// of a scanned toy into an owned car, and the garage camera's moves from car to car. The other half
// is the race launch: the loading screen, the race scene's hooks, the track model and the spawn of
// the player's car, the opponent, the ghost, the intro camera and the rev counter
// (GameManagerRace.cpp).
//
// A singleton: the first instance claims `instance`, a later one (the garage scene loaded again)
// destroys its own object. The garage anchors live under a common parent that survives loads with it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Vector3.h"
#include "game/garage/CameraMove.h"
#include "game/race/RaceGarage.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Object;
class OrbitCameraController;
class Scene;
class Transform;
}  // namespace engine

namespace game {

class CarCusto;

class RaceSequenceManager;
struct CarDefinition;
struct ChallengeDefinition;

class GameManager : public engine::Component, public RaceGarage {
 public:
  static GameManager* instance;

  static constexpr const char* kGarageSceneName = "Garage_Scene";
  static constexpr const char* kLoadingSceneName = "Loading";
  static constexpr float kFirstSelectionDelay = 0.5f;  // seconds after the garage loads

  // Scene values.
  std::vector<const CarDefinition*> validCarDef;  // every car, in display and load order
  std::vector<const ChallengeDefinition*> validChallenges;  // the selected car's; set by the garage UI
  std::vector<engine::Ref<engine::Transform>> carAnchors;          // browsing order
  std::vector<engine::Ref<engine::Transform>> carAnchorsAddOrder;  // the same slots, placing order
  std::string hiddenNova;             // template of the locked bonus-car placeholder
  std::string carUnlockTextTemplate;  // template of the floating text above locked models
  std::string CinematicCamera;        // template of the intro camera rig

  // Run-time state.
  std::vector<engine::Ref<CarCusto>> ownedCars;  // every model on the anchors; a null entry is free
  std::string carScanned;                        // car ID waiting to be validated
  int32_t carSelectedIndex = -1;
  int32_t challengeSelectedIndex = -1;
  int32_t currentSlot() const { return currentSlot_; }

  // The clock of the timed previews (the device's local time); tests put their own.
  std::function<std::chrono::local_seconds()> now;
  // Camera moves; the engine's tweens unless something else is put in place.
  CameraTweens* cameraTweens = nullptr;
  // Starts the developer options panel (developer mode); nothing when unset.
  std::function<void()> startDebugPanel;
  // Has the audio manager apply the stored volumes again (after a scene change); nothing when unset.
  std::function<void()> reapplyVolumes;

  CarCusto* SelectedCar() const;
  const ChallengeDefinition* SelectedChallenge() const override;
  const CarDefinition* SelectedCarDefinition() const override;
  // "Car_Scan_ms" when the stored "Country" (default "MY") is "MY", else "Car_Scan_id".
  std::string carScanSceneName() const;

  // --- Roster -----------------------------------------------------------------------------------
  void ValidateCarScanned(int32_t anchorIndex = -1);
  void SelectCar(CarCusto* car);
  void SwitchToNextCar();
  void SwitchToPreviousCar();
  void SetCameraTarget();
  void SetCameraTarget(engine::Transform* target);
  void EnableFOS();
  void DisableFOS();
  void StartCarScan();
  void LoadGarageScene();
  void LoadGarageSceneWithFader() override;
  void CheckLoadCar(engine::Scene* scene, engine::LoadSceneMode mode);
  void ResetAllCars();

  // --- Race launch ------------------------------------------------------------------------------
  void StartLoadRace(const std::string& raceID) override;
  void OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode);
  void ChangeTrackManager();
  void SpawnPlayerCar();
  void InstantiateTachometer();
  void ManageSoundNewScene(engine::Scene* current, engine::Scene* next);
  void AddPlayerSpawn(RaceSequenceManager& sequence) override;
  // The player's car and the opponent of the last spawn (null when none).
  engine::Object* playerCar() const { return playerCar_.get(); }
  engine::Object* opponentCar() const { return opponentCar_.get(); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void BuildRoster();
  void PlaceBonusPlaceholder();
  void PlaceOwnedCars();
  void PlacePreviews();
  void RefreshPreviews();
  void TrySelectFirstCar();
  void AddFloatingText(engine::Object* model, float height, const std::string& text);
  int FirstFreeAddOrderSlot() const;
  int OwnedCarIndexInSlot(engine::Transform* anchor) const;
  void SwitchCar(int direction);
  const CarDefinition* DefinitionMatching(const std::string& carID) const;
  void DropDestroyedCars();
  static engine::OrbitCameraController* MainOrbit();
  static bool IsCar(engine::Transform* target);
  // A downward ray from `from`, raised by 0.5; the original point, with an error logged, when the ray
  // hits nothing.
  static engine::Vector3 Ground(const engine::Vector3& from);

  // The timed unlock dates the previews were placed from, and the previews standing, by car ID.
  std::map<std::string, std::chrono::local_seconds> previewDates_;
  std::map<std::string, engine::Ref<CarCusto>> previews_;
  std::unique_ptr<CameraTweens> ownedTweens_;
  bool duplicate_ = false;
  int32_t currentSlot_ = -1;
  float sceneLoadedAt_ = 0;
  std::string raceTrackID_;
  bool forceLoadState_ = false;
  engine::CallbackId loadedSubscription_ = 0;
  engine::CallbackId raceLoadedSubscription_ = 0;
  engine::CallbackId activeSubscription_ = 0;
  engine::CallbackId spawnSubscription_ = 0;
  engine::Ref<engine::Object> playerCar_;
  engine::Ref<engine::Object> opponentCar_;
};

}  // namespace game
