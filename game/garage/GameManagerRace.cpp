// GameManager: the race launch. The loading screen, the race scene's hooks, the track model and the
// spawn of the player's car, the opponent, the ghost, the intro camera and the rev counter.
#include "game/garage/GameManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Object.h"
#include "engine/core/PrefabRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/vehicle/RaceCamera.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "engine/vehicle/VehicleSettings.h"
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/devoptions/DebugOptions.h"
#include "game/driving/AICarController.h"
#include "game/driving/CarCameraSetup.h"
#include "game/driving/DrivingWarnings.h"
#include "game/driving/KeyboardDrivingControls.h"
#include "game/driving/PlayerCarReset.h"
#include "game/driving/PlayerCarController.h"
#include "game/frontend/FaderManager.h"
#include "game/garage/CarCusto.h"
#include "game/race/ChallengeManager.h"
#include "game/race/RaceSequenceManager.h"
#include "game/race/RacingHudDisplay.h"
#include "game/loading/Loading.h"
#include "game/track/RaceTrackManager.h"
#include "game/traffic/GhostPlayer.h"
#include "game/traffic/GhostRecorder.h"

namespace game {
using namespace engine;

namespace {
constexpr float kGroundLift = 0.5f;
// The spawn lifts raise the start of Ground's ray, not the car: over ground at 2, a point at 2
// plus 0.6 still comes back as 2.5. They show in the result just when the ray hits nothing.
constexpr float kPlayerSpawnLift = 0.6f;
constexpr float kOpponentSpawnLift = 0.5f;
constexpr float kSetBack = 5.0f;
constexpr float kSetBackRayHeight = 5.0f;
constexpr const char* kGhostTag = "Ghost";
constexpr const char* kTachometerParent = "TachometerParent";

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }
}  // namespace

Vector3 GameManager::Ground(const Vector3& from) {
  RaycastHit hit;
  if (Physics::Raycast(from, Vector3::down, hit)) return hit.point + Vector3::up * kGroundLift;
  // Nothing below: the hit point would be the world origin. Keep the car where it was asked for.
  Log::Error("No ground below ({}, {}, {}): the car keeps its spawn point", from.x, from.y, from.z);
  return from;
}

// raceID ends up as the scene name given to Loading::LoadScene. It and the flag are set before the
// loading scene is requested, because OnSceneLoaded reads both once that scene arrives.
void GameManager::StartLoadRace(const std::string& raceID) {
  Log::Info("StartLoadRace");
  forceLoadState_ = true;
  raceTrackID_ = raceID;
  if (FaderManager::instance) {
    StartRoutine(FaderManager::instance->LoadSceneWithFade(kLoadingSceneName, 1, "", LoadSceneMode::Single));
  } else {
    SceneManager::LoadScene(kLoadingSceneName, LoadSceneMode::Single);
  }
}

// Runs for both steps of a launch. The loading scene passes raceTrackID_ on to the loading screen;
// the race scene, known by Circuit or Coast in its name, gets its track and spawn hooks. Other
// scenes change nothing beyond the LOAD state.
void GameManager::OnSceneLoaded(Scene* scene, LoadSceneMode) {
  if (!scene) return;
  RaceSequenceManager* sequence = RaceSequenceManager::instance;
  if (sequence && forceLoadState_) {
    sequence->current(RaceSequence::LOAD);
    forceLoadState_ = false;
  }
  if (scene->name() == kLoadingSceneName) {
    if (Loading* loading = Loading::instance) {
      loading->expectedOperationsCount = 1;
      for (const auto& car : ownedCars) {
        if (car) loading->garageCars.emplace_back(car->gameObject());
      }
      loading->LoadScene(raceTrackID_);
    } else {
      Log::Error("The loading scene has no loading screen; {} is not loaded", raceTrackID_);
    }
  } else if (Contains(scene->name(), "Circuit") || Contains(scene->name(), "Coast")) {
    if (!sequence) {
      Log::Error("Race scene {} has no race sequence", scene->name());
      return;
    }
    sequence->onChangetrackEvent.Add([this] { ChangeTrackManager(); });
    AddPlayerSpawn(*sequence);
    const ChallengeDefinition* challenge = SelectedChallenge();
    if (ChallengeManager::instance && challenge) ChallengeManager::instance->currentChallenge = challenge->type;
  }
}

// Keeps at most one spawn subscription on the sequence: with a second, one spawn event would
// create two player cars. An id of 0 means none is held.
void GameManager::AddPlayerSpawn(RaceSequenceManager& sequence) {
  if (spawnSubscription_ != 0) sequence.onSpawnEvent.Remove(spawnSubscription_);
  spawnSubscription_ = sequence.onSpawnEvent.Add([this] { SpawnPlayerCar(); });
}

// Replaces the track model with the one of the selected challenge and tunes it to the selected
// car. Without a challenge or a usable track the sequence still moves on, and SpawnPlayerCar tests
// for a missing track itself.
void GameManager::ChangeTrackManager() {
  const ChallengeDefinition* challenge = SelectedChallenge();
  const CarDefinition* car = SelectedCarDefinition();
  if (RaceTrackManager* old = RaceTrackManager::instance()) Object::DestroyImmediate(old->gameObject());
  if (!challenge) {
    Log::Error("Track change without a selected challenge");
  } else if (Object* made = Instantiate(challenge->trackManager)) {
    RaceTrackManager* track = made->GetComponentInChildren<RaceTrackManager>(true);
    if (track && car) track->AdaptToCar(car->performance);
  }
  if (RaceSequenceManager* sequence = RaceSequenceManager::instance) {
    sequence->InitializeTimeGaps();
    sequence->GoToNext();
  }
}

void GameManager::InstantiateTachometer() {
  const CarCusto* car = SelectedCar();
  const CarDefinition* definition = SelectedCarDefinition();
  RacingHudDisplay* hud = RaceSequenceManager::Hud();
  const std::string tachometer = definition ? definition->tachometer : std::string();
  Log::Info("{}  {}  {}  {}", car ? car->gameObject()->name() : "none", definition ? definition->name : "none",
            tachometer.empty() ? "none" : tachometer, hud ? hud->gameObject()->name() : "none");
  if (!hud || tachometer.empty()) return;
  // The HUD's own field comes first, then a child of that name, then the HUD itself, so a layout
  // without a TachometerParent still shows the counter.
  Transform* parent = hud->TachometerParent ? hud->TachometerParent->transform() : hud->transform()->Find(kTachometerParent);
  Instantiate(tachometer, parent ? parent : hud->transform());
}

void GameManager::ManageSoundNewScene(Scene*, Scene*) {
  AudioListener::SetPause(false);
  if (reapplyVolumes) reapplyVolumes();
}

// Builds the start of the race from the selected challenge and car. The order matters: the
// opponent step may move the player's car, and the ghost copies its final place.
void GameManager::SpawnPlayerCar() {
  const ChallengeDefinition* challenge = SelectedChallenge();
  const CarDefinition* definition = SelectedCarDefinition();
  RaceTrackManager* track = RaceTrackManager::instance();
  RaceSequenceManager* sequence = RaceSequenceManager::instance;
  // Called before each early return and at the end, so a failed spawn does not hold up the
  // sequence. The subscription goes first, which makes the spawn happen once per AddPlayerSpawn.
  const auto finish = [&] {
    if (sequence && spawnSubscription_ != 0) {
      sequence->onSpawnEvent.Remove(spawnSubscription_);
      spawnSubscription_ = 0;
    }
    if (sequence) sequence->GoToNext();
  };
  if (!challenge || !definition || !track) {
    Log::Error("Spawn without a selected challenge, car or track model");
    finish();
    return;
  }
  const RaceTrackManager_TrackInterface* p = track->GetInterface(challenge->playerSpawnInterface);
  if (!p) {
    Log::Error("Spawn interface {} is not on the track", challenge->playerSpawnInterface);
    finish();
    return;
  }

  // 1-3. The race scene takes the new objects; the rev counter, the player's car and the intro camera.
  if (Scene* raceScene = SceneManager::GetSceneByName(challenge->sceneName)) SceneManager::SetActiveScene(raceScene);
  InstantiateTachometer();
  Object* player = Instantiate(definition->driveTemplate, Ground(p->position() + Vector3(0, kPlayerSpawnLift, 0)),
                               p->rotation());
  if (!player) {
    finish();
    return;
  }
  playerCar_ = player;
  if (!CinematicCamera.empty()) Instantiate(CinematicCamera, p->position(), Quaternion::identity);

  // 4-5. The player's car.
  VehicleSceneManager& vehicles = VehicleSceneManager::Instance();
  VehiclePhysics* playerPhysics = player->GetComponent<VehiclePhysics>();
  vehicles.RegisterPlayerVehicle(playerPhysics);
  VehicleSettings::Instance().autoReverse = true;
  if (!DebugOptions::Current().playerIsAi) {
    if (AICarController* ai = player->GetComponent<AICarController>()) Object::DestroyImmediate(ai);
    if (playerPhysics) {
      // Both branches leave canBeControlled false at the spawn. externallyControlled is what
      // differs: false for a car driven from the keyboard, true for one driven by the AI.
      playerPhysics->canBeControlled = false;
      playerPhysics->externallyControlled = false;
    }
    player->AddComponent<KeyboardDrivingControls>();
    player->AddComponent<PlayerCarReset>();
    player->AddComponent<DrivingWarnings>();
  } else {
    if (const RaceTrackManager_RaceLineNode* node = p->GetRaceLineNode(0)) {
      player->transform()->SetPosition(Ground(node->position() + Vector3(0, kGroundLift, 0)));
    }
    if (PlayerCarController* driver = player->GetComponent<PlayerCarController>()) driver->SetEnabled(false);
    vehicles.RegisterPlayerVehicle(playerPhysics);
    if (RaceCamera* camera = vehicles.activePlayerCamera()) camera->SetTarget(playerPhysics);
    if (playerPhysics) {
      playerPhysics->canBeControlled = false;
      playerPhysics->externallyControlled = true;
    }
    // The template may lack the controller, so it is added if needed. isOpponent is set on the
    // player's car too; playerCar_ and opponentCar_ are what tell the two apart.
    AICarController* ai = player->GetComponent<AICarController>();
    if (!ai) ai = player->AddComponent<AICarController>();
    ai->isOpponent = true;
    ai->assist = false;
  }

  // 6. The opponent of a RACE.
  opponentCar_ = nullptr;
  // The interface decides, not the challenge type: -1 means no opponent. An index that is not on
  // the track is logged and the player races alone.
  if (challenge->aiSpawnInterface != -1) {
    const RaceTrackManager_TrackInterface* a = track->GetInterface(challenge->aiSpawnInterface);
    if (!a || a->raceLineNodeCount() == 0) {
      Log::Error("Opponent spawn interface {} is not on the track", challenge->aiSpawnInterface);
    } else {
      // Walks to the first node whose reverse() differs from directWay, stopping at the last node
      // if there is none. With directWay true and reverse() values true, true, false, k ends at 2.
      int k = 0;
      while (k < a->raceLineNodeCount() - 1 && a->GetRaceLineNode(k)->reverse() == challenge->directWay) ++k;
      const RaceTrackManager_RaceLineNode* n = a->GetRaceLineNode(k);
      // When both cars share an interface, the player is moved as far to the other side as the
      // opponent's node lies from it: a node 3 to the right puts the player 3 to the left, so they
      // stand 6 apart.
      if (a == p) player->transform()->SetPosition(player->transform()->position() - (n->position() - a->position()));
      Object* opponent = Instantiate(definition->driveTemplate, Ground(n->position() + Vector3(0, kOpponentSpawnLift, 0)),
                                     a->rotation());
      Transform* pt = player->transform();
      // The player then drops 5 back. The ray starts 5 higher so that it still begins above a road
      // that rises behind the car: from 2.5 it starts at 7.5 and comes back to 2.5 over ground at
      // 2.
      pt->SetPosition(Ground(pt->position() - pt->forward() * kSetBack + Vector3(0, kSetBackRayHeight, 0)));
      if (opponent) {
        opponentCar_ = opponent;
        AICarController* ai = opponent->GetComponent<AICarController>();
        if (!ai) ai = opponent->AddComponent<AICarController>();
        ai->isOpponent = true;
        ai->smoothedSteer = false;
        // Racing the other way, the car is turned round about the world's up axis and starts at
        // node 0; in the direct way it starts at the node it stands on.
        if (!challenge->directWay) {
          opponent->transform()->Rotate(Vector3::up, 180.0f, Space::World);
          ai->reverseDirection = true;
          ai->CurrRLN = 0;
        } else {
          ai->reverseDirection = false;
          ai->CurrRLN = k;
        }
        // The opponent is made from the same drive template as the player's car, so the player's
        // controller and camera setup are taken off it.
        if (PlayerCarController* driver = opponent->GetComponent<PlayerCarController>()) Object::DestroyImmediate(driver);
        if (CarCameraSetup* setup = opponent->GetComponent<CarCameraSetup>()) Object::DestroyImmediate(setup);
        if (CarCusto* custo = opponent->GetComponentInChildren<CarCusto>(true)) {
          Log::Info("Opponent car set");
          custo->pilotType = PilotType::opponent;
        }
        if (VehiclePhysics* physics = opponent->GetComponent<VehiclePhysics>()) {
          physics->canBeControlled = false;
          physics->externallyControlled = true;
        }
      }
    }
  }

  // 7. The ghost of a TIME_ATTACK.
  if (challenge->type == ChallengeType::TIME_ATTACK) {
    player->AddComponent<GhostRecorder>();
    // Older ghosts go before the new one is made, as a sweep by tag afterwards could take it too.
    for (Object* old : Object::FindGameObjectsWithTag(kGhostTag)) Object::DestroyImmediate(old);
    Instantiate(definition->ghostTemplate, player->transform()->position(), player->transform()->rotation());
  }

  // 8.
  Log::Info("Car spawned {}", player->name());
  finish();
}

}  // namespace game
