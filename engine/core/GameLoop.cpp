/*
 * Advances the clocks and runs each frame's phases in a fixed order. Tick moves the clocks first,
 * because the phases after it work from them, and tells the RoutineScheduler of each phase before
 * running it. Systems sit in one list sorted by order number, which ForEachSystem walks once per
 * hook; a change to that list also resets the remembered GetSystem answers.
 */
#include "engine/core/GameLoop.h"

#include "engine/core/Engine.h"
#include "engine/core/FrameTimeTape.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"

#include <algorithm>
#include <thread>

namespace engine {

namespace {
// Slack for rounding, so a step due now is not put off to the next frame.
constexpr double kStepEpsilon = 1e-6;
}  // namespace

// The slots must hold Unknown before the first lookup, since null there means "no such system".
GameLoop::GameLoop(Engine& engine) : engine_(engine) { ForgetFoundSystems(); }

std::size_t GameLoop::NextSystemSlot() {
  // Different types may ask for their first slot on different threads; only uniqueness matters, so
  // relaxed order is enough.
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void GameLoop::ForgetFoundSystems() {
  for (auto& slot : found_) slot.store(Unknown(), std::memory_order_release);
}

GameLoop::~GameLoop() = default;

void GameLoop::AddSystemImpl(std::unique_ptr<EngineSystem> system, int order) {
  // Finds the place after equal orders: adding 200 to 100, 200, 300 puts it just before 300.
  auto at = std::upper_bound(systems_.begin(), systems_.end(), order,
                             [](int o, const SystemEntry& e) { return o < e.order; });
  systems_.insert(at, SystemEntry{order, std::move(system)});
  ++systemsVersion_;
  ForgetFoundSystems();
}

void GameLoop::ClearSystems() {
  // Last added first, so a system can rely on those added before it while it goes.
  // Forgotten before each goes too, so that a destructor looking systems up is answered afresh.
  while (!systems_.empty()) {
    ForgetFoundSystems();
    systems_.pop_back();
    ForgetFoundSystems();
  }
}

template <typename Hook>
void GameLoop::ForEachSystem(Hook hook) {
  // Walks by index because a hook that adds a system may reallocate the list; the system itself
  // stays put on the heap. If B in [A, B] adds C ahead of itself, the list is [A, C, B] and i
  // moves to 2, so C misses this walk.
  for (std::size_t i = 0; i < systems_.size(); ++i) {
    EngineSystem* current = systems_[i].system.get();
    const std::uint64_t version = systemsVersion_;
    (current->*hook)();
    if (version == systemsVersion_) continue;
    // A system was added from inside this hook (services install themselves lazily): carry on after
    // the one that just ran, so no system runs a hook twice in one walk.
    for (std::size_t j = 0; j < systems_.size(); ++j) {
      if (systems_[j].system.get() == current) {
        i = j;
        break;
      }
    }
  }
}

void GameLoop::AdvanceClocks() {
  using Clock = std::chrono::steady_clock;
  TimeState& time = engine_.time();
  Clock::time_point now = Clock::now();
  if (!started_) {
    started_ = true;
    start_ = now;
    lastFrame_ = now;
  } else if (settings_.paceToRealTime && settings_.frameTime > 0.0) {
    const auto target = lastFrame_ + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(settings_.frameTime));
    if (now < target) {
      std::this_thread::sleep_until(target);
      now = Clock::now();
    }
  }
  // Zero on the first frame, as lastFrame_ was just set to now.
  const double measured = std::chrono::duration<double>(now - lastFrame_).count();
  lastFrame_ = now;
  double frame = settings_.frameTimes       ? settings_.frameTimes()
                 : settings_.frameTime > 0.0 ? settings_.frameTime
                                             : measured;
  // Passed by reference before any clock moves, so playback replaces both the frame time and
  // time.timeScale itself.
  if (frameTape_) frameTape_->Pass(frame, time.timeScale);

  ++time.frameCount;
  time.unscaledDeltaTime = static_cast<float>(frame);
  time.unscaledTime += frame;
  // The cut comes before the scale and leaves the unscaled clocks alone: with a maximum of 0.1 and
  // scale 0.5, a 0.3 s frame gives 0.05 here.
  time.deltaTime = std::min(static_cast<float>(frame), time.maximumDeltaTime) * time.timeScale;
  time.time += time.deltaTime;
  // Moves a fifth of the way to the new value, so 0.010 followed by a 0.020 frame gives 0.012.
  time.smoothDeltaTime =
      time.frameCount == 1 ? time.deltaTime : time.smoothDeltaTime + 0.2f * (time.deltaTime - time.smoothDeltaTime);
  const bool wallClock = settings_.paceToRealTime || settings_.frameTime <= 0.0;
  time.realtimeSinceStartup = wallClock ? std::chrono::duration<double>(now - start_).count() : time.unscaledTime;
}

void GameLoop::SetFrameTimeTape(FrameTimeTape* tape) {
  frameTape_ = tape;
  if (tape) tape->Begin(engine_.time());
}

void GameLoop::Tick() {
  World& world = engine_.world();
  RoutineScheduler& routines = engine_.routines();
  TimeState& time = engine_.time();
  inFrame_ = true;

  AdvanceClocks();
  routines.SetPhase(LoopPhase::FrameStart);
  MainThreadQueue::Drain();
  ForEachSystem(&EngineSystem::OnFrameStart);

  routines.SetPhase(LoopPhase::Fixed);
  world.RunStarts();
  // Time left over carries to the next frame: with steps of 0.02, fixedTime 1.00 and time 1.05, it
  // steps to 1.02 and 1.04 and keeps 0.01.
  while (time.fixedTime + time.fixedDeltaTime <= time.time + kStepEpsilon) {
    time.fixedTime += time.fixedDeltaTime;
    time.inFixedStep = true;
    world.RunPhase(UpdatePhase::Fixed);
    ForEachSystem(&EngineSystem::OnFixedStep);
    ForEachSystem(&EngineSystem::OnFixedStepContacts);
    time.inFixedStep = false;
  }

  routines.SetPhase(LoopPhase::Update);
  world.RunStarts();
  world.RunPhase(UpdatePhase::Update);
  ForEachSystem(&EngineSystem::OnUpdate);

  routines.SetPhase(LoopPhase::Routines);
  routines.RunRoutinePhase();

  routines.SetPhase(LoopPhase::LateUpdate);
  world.RunPhase(UpdatePhase::Late);
  ForEachSystem(&EngineSystem::OnLateUpdate);

  routines.SetPhase(LoopPhase::Draw);
  ForEachSystem(&EngineSystem::OnDraw);

  routines.SetPhase(LoopPhase::EndOfFrame);
  routines.RunEndOfFrame();
  world.RunDestroyQueue();
  engine_.scenes().RunEndOfFrame();
  ForEachSystem(&EngineSystem::OnEndOfFrame);

  routines.SetPhase(LoopPhase::BetweenFrames);
  inFrame_ = false;
}

int GameLoop::RunFrames(int frames) {
  int run = 0;
  // Quit is checked between frames, so a frame that asks for it still finishes. The flag stays
  // set, and later calls return 0.
  while (run < frames && !quitRequested_) {
    Tick();
    ++run;
  }
  return run;
}

void GameLoop::Run() {
  while (!quitRequested_) Tick();
}

}  // namespace engine
