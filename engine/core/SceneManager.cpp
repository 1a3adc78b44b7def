#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/log/Log.h"

namespace engine {

namespace {
SceneLoader& Loader() {
  Engine* engine = Engine::Current();
  if (!engine) {
    // Scene calls without an engine are a programming error; fail loudly rather than quietly.
    Log::Error("No engine: scenes need an engine::Engine");
    std::abort();
  }
  return engine->scenes();
}
}  // namespace

void SceneManager::RegisterScene(const std::string& name, int buildIndex, SceneBuilder builder) {
  Loader().Register(name, buildIndex, std::move(builder));
}
bool SceneManager::IsRegistered(std::string_view name) { return Loader().IsRegistered(name); }
int SceneManager::sceneCountInBuildSettings() { return Loader().registeredCount(); }
std::string SceneManager::SceneNameAt(int buildIndex) { return Loader().NameAt(buildIndex); }

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) { return Loader().Load(name, mode); }

bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  const std::string name = Loader().NameAt(buildIndex);
  if (name.empty()) {
    Log::Error("No scene has build index {}", buildIndex);
    return false;
  }
  return Loader().Load(name, mode);
}

AsyncOperationPtr SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  return Loader().LoadAsync(name, mode);
}

AsyncOperationPtr SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  const std::string name = Loader().NameAt(buildIndex);
  if (name.empty()) {
    Log::Error("No scene has build index {}", buildIndex);
    return nullptr;
  }
  return Loader().LoadAsync(name, mode);
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(std::string_view name) {
  Scene* scene = Loader().FindLoaded(name);
  if (!scene) {
    Log::Error("Scene \"{}\" cannot be unloaded: it is not loaded", name);
    return nullptr;
  }
  return Loader().UnloadAsync(scene);
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(Scene* scene) { return Loader().UnloadAsync(scene); }

int SceneManager::sceneCount() { return static_cast<int>(Loader().loaded().size()); }

Scene* SceneManager::GetSceneAt(int index) {
  const auto& loaded = Loader().loaded();
  if (index < 0 || index >= static_cast<int>(loaded.size())) return nullptr;
  return loaded[index];
}

Scene* SceneManager::GetSceneByName(std::string_view name) { return Loader().FindLoaded(name); }
Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) { return Loader().FindLoaded(buildIndex); }
Scene* SceneManager::GetActiveScene() { return Loader().active(); }
bool SceneManager::SetActiveScene(Scene* scene) { return Loader().SetActive(scene); }
Scene* SceneManager::DontDestroyOnLoadScene() { return Loader().dontDestroyOnLoad(); }

CallbackList<Scene*, LoadSceneMode>& SceneManager::sceneLoaded() { return Loader().sceneLoaded; }
CallbackList<Scene*>& SceneManager::sceneUnloaded() { return Loader().sceneUnloaded; }
CallbackList<Scene*, Scene*>& SceneManager::activeSceneChanged() { return Loader().activeSceneChanged; }

}  // namespace engine
