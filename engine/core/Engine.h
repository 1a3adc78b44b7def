#pragma once
// One engine world: objects, scenes, clocks, routines, templates, the loop and its systems. All engine
// state lives behind the present Engine, so a test that constructs one gets a clean world, and its
// destruction destroys every object (OnDisable, OnDestroy; last made root first) and then the systems.
//
//   engine::Engine engine;                // becomes Engine::Current()
//   game::RegisterGameScenes();
//   engine::SceneManager::LoadScene(0);
//   engine.loop().RunFrames(60);
//
// One Engine at a time; constructing a second while one lives is refused (logged) and the new one
// does not become current.
#include "engine/core/GameLoop.h"
#include "engine/core/PrefabRegistry.h"
#include "engine/core/Time.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class World;
class SceneLoader;
class RoutineScheduler;

class Engine {
 public:
  explicit Engine(GameLoopSettings settings = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();

  TimeState& time() { return time_; }
  World& world() { return *world_; }
  SceneLoader& scenes() { return *scenes_; }
  RoutineScheduler& routines() { return *routines_; }
  GameLoop& loop() { return *loop_; }
  std::unordered_map<std::string, PrefabBuilder>& prefabs() { return prefabs_; }

  // Asks the loop to stop after the present frame.
  static void Quit();

 private:
  TimeState time_;
  std::unordered_map<std::string, PrefabBuilder> prefabs_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<World> world_;
  std::unique_ptr<SceneLoader> scenes_;
  std::unique_ptr<GameLoop> loop_;
  bool current_ = false;
};

}  // namespace engine
