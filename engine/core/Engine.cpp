/*
 * Builds the parts of an engine in the order they need each other and takes them down again,
 * objects before systems. A file-wide pointer names the one current engine.
 */
#include "engine/core/Engine.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace engine {

namespace {
Engine* current = nullptr;
}  // namespace

Engine::Engine(GameLoopSettings settings)
    : routines_(std::make_unique<RoutineScheduler>(time_)),
      world_(std::make_unique<World>(*routines_, time_)),
      scenes_(std::make_unique<SceneLoader>(*world_)),
      loop_(std::make_unique<GameLoop>(*this)) {
  loop_->settings() = settings;
  scenes_->SetLoop(loop_.get());
  if (current) {
    Log::Error("An engine already runs; the new one is not made current");
    return;
  }
  current = this;
  current_ = true;
  MainThreadQueue::Clear();
}

Engine::~Engine() {
  // A refused engine leaves the running one's queue and pointer alone.
  if (!current_) return;
  world_->DestroyAll();
  scenes_->Shutdown();
  loop_->ClearSystems();
  MainThreadQueue::Clear();
  // Cleared last, so hooks run by DestroyAll still find the engine.
  current = nullptr;
}

Engine* Engine::Current() { return current; }

void Engine::Quit() {
  if (current) current->loop().RequestQuit();
}

}  // namespace engine
