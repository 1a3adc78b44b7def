#include "game/scenes/GameScenes.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace game {

using namespace engine;

namespace {
// Empty for now: the boot sequence moves in here.
void BuildBoot(Scene&) {}
}  // namespace

void RegisterGameScenes() { SceneManager::RegisterScene(kBootSceneName, kBootSceneIndex, BuildBoot); }

}  // namespace game
