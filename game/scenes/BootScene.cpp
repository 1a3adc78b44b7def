// The boot scene: for now it only moves on to the garage (the boot splash, consent and dataset copy
// come with the scanning).
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/log/Log.h"
#include "game/scenes/GameScenes.h"

namespace game {
using namespace engine;

namespace {
class BootSequence : public Component {
 public:
  void Start() override {
    Log::Info("Boot: loading {}", kGarageSceneName);
    SceneManager::LoadScene(kGarageSceneName, LoadSceneMode::Single);
  }
};
}  // namespace

void BuildBootScene() { Object::Create("Boot")->AddComponent<BootSequence>(); }

}  // namespace game
