#pragma once
// Routines: C++20 coroutines owned by a component, resumed by the game loop.
//
//   Routine Blink(Light* light) {
//     for (int i = 0; i < 3; ++i) {
//       light->on = !light->on;
//       co_await Seconds(0.5f);        // scaled time: frozen while timeScale is 0
//     }
//     co_await WaitUntil([&] { return ready; });
//     co_await FadeOut();              // another routine: runs now, this one goes on when it ends
//   }
//   StartRoutine(Blink(light));
//
// Waits and when they end (see GameLoop.h for the phases):
//   NextFrame()      the routine phase (after Update) of the next frame
//   Seconds(t)       the first routine phase, from the next frame on, when Time::time() >= start + t
//   RealSeconds(t)   the same in unscaled time: runs on while timeScale is 0
//   EndOfFrame()     the end-of-frame phase of this frame (after draw), or of the next frame when
//                    awaited during the end-of-frame phase itself
//   WaitUntil(f)     at once if f() is true, else the first routine phase, from the next frame on,
//                    where f() is true (WaitWhile: the same with !f())
//   an AsyncOperation  the first routine phase after it is done (at once if already done)
//   a Routine        starts it now as a routine of the same owner; goes on when it ends (at once if it
//                    ends without waiting)
//   a RoutineHandle  goes on when that routine ends or is stopped
// A routine ends when it returns, when stopped, when its owner is freed, or when its owner's object
// goes inactive. A routine that throws is ended with a logged error.
#include "engine/core/AsyncOperation.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Component;
struct RoutineState;

using InvokeId = std::uint64_t;  // a timed call (Component::Invoke)

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;  // set when the scheduler takes the routine
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  // Hands the coroutine over (to the scheduler).
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

  // co_await of a routine inside a routine.
  struct NestedAwaiter {
    Handle child;
    std::shared_ptr<RoutineState> childState;
    bool await_ready() const noexcept { return !child; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  NestedAwaiter operator co_await() && { return NestedAwaiter{Release(), nullptr}; }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

// A started routine. Empty when the start was refused.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}

  // Still waiting or running (not returned, stopped or ended with its owner).
  bool running() const;
  explicit operator bool() const { return static_cast<bool>(state_); }
  const std::shared_ptr<RoutineState>& state() const { return state_; }

  struct Awaiter {
    std::shared_ptr<RoutineState> target;
    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle waiting);
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const { return Awaiter{state_}; }

 private:
  std::shared_ptr<RoutineState> state_;
};

enum class RoutineWaitKind { None, NextFrame, ScaledTime, RealTime, EndOfFrame, Condition, Operation, Routine };

// One plain awaitable for every kind of wait.
struct RoutineWait {
  RoutineWaitKind kind = RoutineWaitKind::NextFrame;
  double duration = 0.0;
  std::function<bool()> condition;
  AsyncOperationPtr operation;

  bool await_ready() const noexcept;
  void await_suspend(Routine::Handle waiting);
  void await_resume() const noexcept {}
};

RoutineWait NextFrame();
RoutineWait Seconds(float seconds);
RoutineWait RealSeconds(float seconds);
RoutineWait EndOfFrame();
RoutineWait WaitUntil(std::function<bool()> condition);
RoutineWait WaitWhile(std::function<bool()> condition);
inline RoutineWait operator co_await(const AsyncOperationPtr& operation) {
  return RoutineWait{RoutineWaitKind::Operation, 0.0, {}, operation};
}

}  // namespace engine
