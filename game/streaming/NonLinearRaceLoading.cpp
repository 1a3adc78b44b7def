/*
 * Streams scenes in and out around the player's car. Each trigger volume's object bears the name
 * of a scene; Update compares the car's distance to the volume with a limit and loads the scene,
 * shows it or hides it. It makes at most one such change a frame and none while a load is running.
 */
#include "game/streaming/NonLinearRaceLoading.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "game/devoptions/DebugOptions.h"

namespace game {
using namespace engine;

void NonLinearRaceLoading::Start() {
  if (loadTriggers.empty()) {
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(true)) loadTriggers.push_back(c);
  }
}

Transform* NonLinearRaceLoading::playerCar() {
  if (!playerCar_) {
    if (VehiclePhysics* player = VehicleSceneManager::Instance().activePlayerVehicle()) playerCar_ = player->transform();
  }
  return playerCar_.get();
}

namespace {
void SwitchRoots(Scene& scene, bool on) {
  for (Object* root : scene.GetRootGameObjects()) root->SetActive(on);
}
}  // namespace

void NonLinearRaceLoading::Update() {
  Transform* car = playerCar();
  if (!car) return;
  if (currentOperation) {
    if (!currentOperation->isDone()) return;
    currentOperation.reset();
  }
  const DebugOptions& options = DebugOptions::Current();
  frontLoadDistance = options.LoadingForwardDistance;
  rearLoadDistance = options.LoadingBehindDistance;
  unloadMargin = options.UnloadingMargin;

  const Vector3 at = car->position();
  const Vector3 forward = car->forward();
  for (Collider* volume : loadTriggers) {
    if (!volume) continue;
    const Vector3 c = volume->ClosestPoint(at);
    if (c == Vector3::zero) continue;
    const float d = Vector3::Distance(c, at);
    // A point level with the car counts as ahead, as a product of 0 takes the front limit.
    const float limit = Vector3::Dot(forward, c - at) >= 0.0f ? frontLoadDistance : rearLoadDistance;
    const std::string& name = volume->gameObject()->name();
    if (Scene* scene = SceneManager::GetSceneByName(name); scene && scene->isLoaded()) {
      const auto& roots = scene->GetRootGameObjects();
      // The first root stands for the whole scene, as SwitchRoots sets them all alike.
      const bool shown = !roots.empty() && roots.front()->activeSelf();
      if (d < limit && !shown && !roots.empty()) {
        SwitchRoots(*scene, true);
        return;
      }
      // The margin stops flicker at the edge: with a limit of 300 and a margin of 50, a scene
      // shows below 300 and hides beyond 350. It stays loaded, so showing it again needs no load.
      if (d > limit + unloadMargin && shown) {
        SwitchRoots(*scene, false);
        return;
      }
    } else if (d < limit) {
      currentOperation = SceneManager::LoadSceneAsync(name, LoadSceneMode::Additive);
      Log::Info("Loading Scene {}", name);
      return;
    }
  }
}

}  // namespace game
