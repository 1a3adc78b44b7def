#pragma once
// Scenes by name: registration with a builder, loading (single or additive, at once or over frames),
// unloading, the active scene and the scene events. A static face over the present Engine's SceneLoader.
//
// - RegisterScene(name, buildIndex, builder): the builder makes the scene's objects with Object::Create
//   (they go into the scene being built) and Instantiate. The boot scene is build index 0.
// - LoadScene: at once when called between frames; when called during a frame (from a hook, routine or
//   callback) it takes effect at that frame's end, so no running code loses its object under it.
// - LoadSceneAsync: the operation advances at the end of each frame: progress 0.3, 0.6, 0.9, and the
//   scene activates at the end of the third frame (progress 1, isDone, completed), or later, at the end
//   of the first frame where allowSceneActivation is true. Operations (loads and unloads) complete one
//   at a time in the order asked for.
// - Activation of a load: Single first unloads every loaded scene (their objects get OnDisable and
//   OnDestroy, last root object first; the "DontDestroyOnLoad" scene stays), then the builder runs and its objects get
//   Awake/OnEnable, then (Single only) the new scene becomes active -> activeSceneChanged(previous,
//   new), then sceneLoaded(new, mode). Start follows in the next start point of the loop.
// - UnloadSceneAsync: completes at the end of its frame; refused (logged, nullptr) for the last loaded
//   scene or an unloaded one. Unloading the active scene makes the first remaining one active.
// Without an Engine every call logs an error and does nothing.
#include "engine/core/AsyncOperation.h"
#include "engine/core/CallbackList.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Scene;
class Object;

enum class LoadSceneMode { Single, Additive };

using SceneBuilder = std::function<void(Scene& scene)>;

class SceneManager {
 public:
  // Replaces an earlier registration of the same name (logged).
  static void RegisterScene(const std::string& name, int buildIndex, SceneBuilder builder);
  static bool IsRegistered(std::string_view name);
  static int sceneCountInBuildSettings();
  // Registered name of a build index, or "" when none.
  static std::string SceneNameAt(int buildIndex);

  // Unknown names are refused with a logged error (false / nullptr).
  static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  static bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  static AsyncOperationPtr LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  static AsyncOperationPtr LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  static AsyncOperationPtr UnloadSceneAsync(std::string_view name);
  static AsyncOperationPtr UnloadSceneAsync(Scene* scene);

  // Loaded scenes (the "DontDestroyOnLoad" scene is not among them).
  static int sceneCount();
  static Scene* GetSceneAt(int index);
  static Scene* GetSceneByName(std::string_view name);  // a loaded scene, or nullptr
  static Scene* GetSceneByBuildIndex(int buildIndex);
  static Scene* GetActiveScene();
  // Refused (false) for a scene that is not loaded.
  static bool SetActiveScene(Scene* scene);
  static Scene* DontDestroyOnLoadScene();

  static CallbackList<Scene*, LoadSceneMode>& sceneLoaded();
  static CallbackList<Scene*>& sceneUnloaded();
  static CallbackList<Scene*, Scene*>& activeSceneChanged();
};

}  // namespace engine
