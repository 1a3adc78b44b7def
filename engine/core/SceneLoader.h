#pragma once
// The engine side of SceneManager: registered scenes, the loaded ones, the active one, the queue of
// asynchronous operations and the scene events. See SceneManager.h for the behaviour.
#include "engine/core/AsyncOperation.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;
class GameLoop;

class SceneLoader {
 public:
  static constexpr int kLoadFrames = 3;

  explicit SceneLoader(World& world);
  ~SceneLoader();

  void SetLoop(GameLoop* loop) { loop_ = loop; }

  void Register(const std::string& name, int buildIndex, SceneBuilder builder);
  bool IsRegistered(std::string_view name) const;
  int registeredCount() const { return static_cast<int>(registered_.size()); }
  std::string NameAt(int buildIndex) const;

  bool Load(std::string_view name, LoadSceneMode mode);
  AsyncOperationPtr LoadAsync(std::string_view name, LoadSceneMode mode);
  AsyncOperationPtr UnloadAsync(Scene* scene);

  const std::vector<Scene*>& loaded() const { return loaded_; }
  Scene* FindLoaded(std::string_view name) const;
  Scene* FindLoaded(int buildIndex) const;
  Scene* active() const { return active_; }
  bool SetActive(Scene* scene);
  Scene* dontDestroyOnLoad();
  // The scene new objects go into: the one being built, else the active one.
  Scene* creationScene() const;

  // End of frame: pending synchronous loads, then the head of the operation queue.
  void RunEndOfFrame();
  // Drops everything (engine shutdown, after every object was destroyed).
  void Shutdown();

  CallbackList<Scene*, LoadSceneMode> sceneLoaded;
  CallbackList<Scene*> sceneUnloaded;
  CallbackList<Scene*, Scene*> activeSceneChanged;

 private:
  struct Registration {
    std::string name;
    int buildIndex;
    SceneBuilder builder;
  };
  struct Operation {
    AsyncOperationPtr handle;
    bool unload = false;
    std::string name;
    LoadSceneMode mode = LoadSceneMode::Single;
    Scene* target = nullptr;  // unload
    int framesDone = 0;
  };

  const Registration* FindRegistration(std::string_view name) const;
  Scene* Activate(const Registration& registration, LoadSceneMode mode);
  void UnloadNow(Scene* scene);
  Scene* NewScene(const std::string& name, int buildIndex);

  World& world_;
  GameLoop* loop_ = nullptr;
  std::vector<Registration> registered_;
  std::vector<std::unique_ptr<Scene>> records_;  // every scene ever made; kept so Scene* stays valid
  std::vector<Scene*> loaded_;
  Scene* active_ = nullptr;
  Scene* dontDestroyOnLoad_ = nullptr;
  std::vector<Scene*> building_;
  std::vector<std::pair<std::string, LoadSceneMode>> pendingLoads_;
  std::deque<Operation> operations_;
  int nextHandle_ = 1;
};

}  // namespace engine
