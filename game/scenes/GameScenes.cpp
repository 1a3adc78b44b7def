/*
 * Registers the templates, then pairs each scene's name and build index with a builder for the
 * scene manager to call; both race scenes share one builder, told apart by name.
 */
#include "game/scenes/GameScenes.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace game {

using namespace engine;

void RegisterGameScenes() {
  RegisterGameTemplates();
  SceneManager::RegisterScene(kBootSceneName, kBootSceneIndex, [](Scene&) { BuildBootScene(); });
  SceneManager::RegisterScene(kGarageSceneName, kGarageSceneIndex, [](Scene&) { BuildGarageScene(); });
  SceneManager::RegisterScene(kLoadingSceneName, kLoadingSceneIndex, [](Scene&) { BuildLoadingScene(); });
  SceneManager::RegisterScene(kCircuitSceneName, kCircuitSceneIndex, [](Scene&) { BuildRaceScene(kCircuitSceneName); });
  SceneManager::RegisterScene(kCoastSceneName, kCoastSceneIndex, [](Scene&) {
    // The streamed portions are counted from the coast road's track model, read only for a coast race.
    RegisterCoastStreaming();
    // The registration above returns early on a later coast race, since its scenes are already
    // known, but these three calls create their objects on every load.
    BuildRaceScene(kCoastSceneName);
    BuildCoastStreaming();
    BuildCoastRoadBlocks();
  });
  SceneManager::RegisterScene(kCarScanSceneNameMY, kCarScanSceneIndexMY, [](Scene&) { BuildCarScanSceneMY(); });
  SceneManager::RegisterScene(kCarScanSceneNameID, kCarScanSceneIndexID, [](Scene&) { BuildCarScanSceneID(); });
}

}  // namespace game
