#pragma once
// Keeps the running routines and timed calls of every component, and resumes them when the loop
// reaches their phase. Owned by the Engine; components reach it through their StartRoutine/Invoke.
#include "engine/core/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;
struct TimeState;

struct RoutineState {
  Routine::Handle frame;
  Component* owner = nullptr;
  RoutineWaitKind waitKind = RoutineWaitKind::None;
  int suspendFrame = 0;
  double resumeAt = 0.0;
  std::function<bool()> condition;
  AsyncOperationPtr operation;
  std::shared_ptr<RoutineState> awaited;  // routine this one waits for
  bool finished = false;
  bool executing = false;
};

// Where the loop is, for waits that care (EndOfFrame).
enum class LoopPhase { BetweenFrames, FrameStart, Fixed, Update, Routines, LateUpdate, Draw, EndOfFrame };

class RoutineScheduler {
 public:
  explicit RoutineScheduler(TimeState& time) : time_(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Takes the routine and runs it up to its first wait.
  RoutineHandle Start(Component* owner, Routine routine);
  std::shared_ptr<RoutineState> StartNested(Component* owner, Routine::Handle frame);
  void Stop(const std::shared_ptr<RoutineState>& state);
  void StopAll(Component* owner);
  bool HasRoutines(const Component* owner) const;

  InvokeId Invoke(Component* owner, std::function<void()> call, float delay, float repeatRate);
  void CancelInvoke(Component* owner);
  void CancelInvoke(Component* owner, InvokeId id);
  bool IsInvoking(const Component* owner) const;

  // The owner is being freed: end all of its routines and timed calls.
  void Forget(Component* owner);

  // Loop phases.
  void RunRoutinePhase();  // NextFrame, Seconds, RealSeconds, WaitUntil, operations; then timed calls
  void RunEndOfFrame();

  void SetPhase(LoopPhase phase) { phase_ = phase; }
  LoopPhase phase() const { return phase_; }
  TimeState& time() { return time_; }

  int RoutineCount() const;

 private:
  struct Timer {
    InvokeId id = 0;
    Component* owner = nullptr;
    std::function<void()> call;
    double due = 0.0;
    float repeatRate = 0.0f;
    bool cancelled = false;
  };

  void Resume(const std::shared_ptr<RoutineState>& state);
  void Finish(const std::shared_ptr<RoutineState>& state);
  bool Due(const RoutineState& state) const;
  void DropFinished();
  void RunTimers();

  TimeState& time_;
  LoopPhase phase_ = LoopPhase::BetweenFrames;
  std::vector<std::shared_ptr<RoutineState>> routines_;
  std::vector<Timer> timers_;
  InvokeId lastTimerId_ = 0;
  int running_ = 0;  // nesting depth of phase runs, to drop finished entries only at the outermost
};

}  // namespace engine
