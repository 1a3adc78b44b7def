/*
 * Static front for the scene functions of the current engine. Each call fetches that engine's
 * SceneLoader and forwards to it; without an engine an error is logged and the caller gets null,
 * false, zero, an empty name or an empty event list. Loads by build index are first turned into
 * loads by name, so both forms take the same path.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/log/Log.h"

namespace engine {

namespace {
SceneLoader* Loader() {
  Engine* engine = Engine::Current();
  if (!engine) {
    Log::Error("No engine: scenes need an engine::Engine");
    return nullptr;
  }
  return &engine->scenes();
}

// Event lists handed out when there is no engine, so a stray subscription does no harm.
template <typename List>
List& Orphan() {
  static List list;
  // There is one list per event signature, emptied at each hand-out, so handlers subscribed
  // without an engine do not pile up.
  list.Clear();
  return list;
}
}  // namespace

// Without an engine the registration is dropped, not kept for later, so the Engine must exist
// first.
void SceneManager::RegisterScene(const std::string& name, int buildIndex, SceneBuilder builder) {
  if (SceneLoader* loader = Loader()) loader->Register(name, buildIndex, std::move(builder));
}
bool SceneManager::IsRegistered(std::string_view name) {
  SceneLoader* loader = Loader();
  return loader && loader->IsRegistered(name);
}
// Counts registrations. Indexes may have gaps or be negative, so this is no upper bound for them.
int SceneManager::sceneCountInBuildSettings() {
  SceneLoader* loader = Loader();
  return loader ? loader->registeredCount() : 0;
}
std::string SceneManager::SceneNameAt(int buildIndex) {
  SceneLoader* loader = Loader();
  return loader ? loader->NameAt(buildIndex) : std::string();
}

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  SceneLoader* loader = Loader();
  return loader && loader->Load(name, mode);
}

bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  SceneLoader* loader = Loader();
  if (!loader) return false;
  const std::string name = loader->NameAt(buildIndex);
  if (name.empty()) {
    Log::Error("No scene has build index {}", buildIndex);
    return false;
  }
  return loader->Load(name, mode);
}

// A refused load gives null, and co_await on a null operation goes on at once instead of waiting.
AsyncOperationPtr SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  SceneLoader* loader = Loader();
  return loader ? loader->LoadAsync(name, mode) : nullptr;
}

AsyncOperationPtr SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  SceneLoader* loader = Loader();
  if (!loader) return nullptr;
  const std::string name = loader->NameAt(buildIndex);
  if (name.empty()) {
    Log::Error("No scene has build index {}", buildIndex);
    return nullptr;
  }
  return loader->LoadAsync(name, mode);
}

// With several scenes of that name loaded, the one loaded first is taken; the overload with a
// Scene pointer can pick another.
AsyncOperationPtr SceneManager::UnloadSceneAsync(std::string_view name) {
  SceneLoader* loader = Loader();
  if (!loader) return nullptr;
  Scene* scene = loader->FindLoaded(name);
  if (!scene) {
    Log::Error("Scene \"{}\" cannot be unloaded: it is not loaded", name);
    return nullptr;
  }
  return loader->UnloadAsync(scene);
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(Scene* scene) {
  SceneLoader* loader = Loader();
  return loader ? loader->UnloadAsync(scene) : nullptr;
}

int SceneManager::sceneCount() {
  SceneLoader* loader = Loader();
  return loader ? static_cast<int>(loader->loaded().size()) : 0;
}

// Positions shift as scenes go: after the first of three is unloaded, the one at index 1 is found
// at 0.
Scene* SceneManager::GetSceneAt(int index) {
  SceneLoader* loader = Loader();
  if (!loader) return nullptr;
  const auto& loaded = loader->loaded();
  if (index < 0 || index >= static_cast<int>(loaded.size())) return nullptr;
  return loaded[index];
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
  SceneLoader* loader = Loader();
  return loader ? loader->FindLoaded(name) : nullptr;
}
Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) {
  SceneLoader* loader = Loader();
  return loader ? loader->FindLoaded(buildIndex) : nullptr;
}
Scene* SceneManager::GetActiveScene() {
  SceneLoader* loader = Loader();
  return loader ? loader->active() : nullptr;
}
// False for a null or unloaded scene and for the DontDestroyOnLoad scene. Setting the scene that
// is already active returns true without firing the event.
bool SceneManager::SetActiveScene(Scene* scene) {
  SceneLoader* loader = Loader();
  return loader && loader->SetActive(scene);
}
Scene* SceneManager::DontDestroyOnLoadScene() {
  SceneLoader* loader = Loader();
  return loader ? loader->dontDestroyOnLoad() : nullptr;
}

// The list belongs to the loader, so subscriptions end with the engine and must be made again on a
// new one.
CallbackList<Scene*, LoadSceneMode>& SceneManager::sceneLoaded() {
  SceneLoader* loader = Loader();
  return loader ? loader->sceneLoaded : Orphan<CallbackList<Scene*, LoadSceneMode>>();
}
CallbackList<Scene*>& SceneManager::sceneUnloaded() {
  SceneLoader* loader = Loader();
  return loader ? loader->sceneUnloaded : Orphan<CallbackList<Scene*>>();
}
// Handlers get the previous scene, then the new one. The previous may already be unloaded, but its
// record can still be read.
CallbackList<Scene*, Scene*>& SceneManager::activeSceneChanged() {
  SceneLoader* loader = Loader();
  return loader ? loader->activeSceneChanged : Orphan<CallbackList<Scene*, Scene*>>();
}

}  // namespace engine
