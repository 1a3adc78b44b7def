#pragma once
// The frame loop. One Tick:
//   1. clocks advance (frameCount, deltaTime = min(frame time, maximumDeltaTime) * timeScale, ...)
//   2. MainThreadQueue::Drain (work posted by worker threads)
//   3. systems' OnFrameStart (input)
//   4. Start of components that are due, then as many fixed steps as scaled time allows (none while
//      timeScale is 0), each: FixedUpdate, systems' OnFixedStep (physics), systems' OnFixedStepContacts
//      (trigger and collision callbacks)
//   5. Start of components that became due, then Update, then systems' OnUpdate
//   6. routines (NextFrame, Seconds, RealSeconds, WaitUntil, operations) and timed calls
//   7. LateUpdate, then systems' OnLateUpdate
//   8. systems' OnDraw
//   9. end of frame: EndOfFrame routines, the destroy queue, scene loads/unloads and activations
//      (with their callbacks), then systems' OnEndOfFrame
// Drawing comes before the end-of-frame routines so that they see the finished picture (screenshots).
//
// Frame time: a fixed step per frame (headless default 1/60 s) or, with frameTime 0, the measured wall
// time between frames. paceToRealTime sleeps so that frames do not run faster than frameTime.
#include "engine/core/EngineSystem.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Engine;

class FrameTimeTape;

struct GameLoopSettings {
  double frameTime = 1.0 / 60.0;  // seconds per frame; 0 measures the wall clock
  bool paceToRealTime = false;
  // When set, each frame's time instead (a test feeding the uneven frames of a busy machine).
  std::function<double()> frameTimes;
};

class GameLoop {
 public:
  explicit GameLoop(Engine& engine);
  ~GameLoop();
  GameLoop(const GameLoop&) = delete;
  GameLoop& operator=(const GameLoop&) = delete;

  GameLoopSettings& settings() { return settings_; }

  void Tick();
  // Runs up to `frames` frames, fewer when quit is asked; returns the frames run.
  int RunFrames(int frames);
  // Runs until quit is asked.
  void Run();
  void RequestQuit() { quitRequested_ = true; }
  // Every frame's time and time scale go through `tape` (recorded or played back) until it is
  // cleared with nullptr; the tape begins at once (FrameTimeTape::Begin). The caller keeps it alive.
  void SetFrameTimeTape(FrameTimeTape* tape);
  bool quitRequested() const { return quitRequested_; }
  // Inside a Tick (hooks, routines, callbacks), as opposed to between frames.
  bool inFrame() const { return inFrame_; }

  template <typename T>
  T* AddSystem(std::unique_ptr<T> system, int order) {
    T* raw = system.get();
    AddSystemImpl(std::move(system), order);
    return raw;
  }
  // The system of type T (or derived from it), or nullptr. Services look themselves up many times a
  // frame, so each type's answer is remembered until the systems change.
  template <typename T>
  T* GetSystem() const {
    const std::size_t slot = SystemSlot<T>();
    if (slot < found_.size()) {
      void* known = found_[slot].load(std::memory_order_acquire);
      if (known != Unknown()) return static_cast<T*>(known);
    }
    T* system = nullptr;
    for (const auto& entry : systems_)
      if ((system = dynamic_cast<T*>(entry.system.get()))) break;
    if (slot < found_.size()) found_[slot].store(system, std::memory_order_release);
    return system;
  }
  // Destroys the systems (the Engine does this after destroying every object).
  void ClearSystems();

 private:
  struct SystemEntry {
    int order;
    std::unique_ptr<EngineSystem> system;
  };
  // Marks a slot not looked up yet: no object lives at address 1.
  static void* Unknown() { return reinterpret_cast<void*>(std::uintptr_t{1}); }
  // A small number for each system type asked for, in the order first asked.
  static std::size_t NextSystemSlot();
  template <typename T>
  static std::size_t SystemSlot() {
    static const std::size_t slot = NextSystemSlot();
    return slot;
  }
  // Every remembered answer forgotten (systems were added or removed).
  void ForgetFoundSystems();
  void AddSystemImpl(std::unique_ptr<EngineSystem> system, int order);
  void AdvanceClocks();
  template <typename Hook>
  void ForEachSystem(Hook hook);

  Engine& engine_;
  GameLoopSettings settings_;
  std::vector<SystemEntry> systems_;
  // GetSystem's answers by slot (nullptr for "none"); types beyond the last slot are looked up each time.
  // Atomic because a worker thread may look a service up while the main thread does.
  mutable std::array<std::atomic<void*>, 32> found_;
  std::uint64_t systemsVersion_ = 0;  // bumped by every addition, so a walk notices one made under it
  bool quitRequested_ = false;
  FrameTimeTape* frameTape_ = nullptr;
  bool inFrame_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastFrame_;
  bool started_ = false;
};

}  // namespace engine
