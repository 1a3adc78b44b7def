#pragma once
// A platform service that takes part in the frame without the core knowing it: input, physics, tween,
// audio, rendering. Systems are owned by the game loop (GameLoop::AddSystem) and run in ascending order
// of their order number (SystemOrder below), ties in the order they were added. Each hook runs once per
// frame at its place in the tick (see GameLoop.h), except the two fixed-step hooks, once per fixed step.
// Systems outlive every object: at shutdown objects are destroyed first, then systems.
namespace engine {

namespace SystemOrder {
constexpr int Input = 100;
constexpr int Physics = 200;
constexpr int Vehicle = 250;
constexpr int Tween = 300;
constexpr int Audio = 400;
constexpr int Ui = 500;
constexpr int Render = 900;
}  // namespace SystemOrder

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;

  virtual void OnFrameStart() {}          // after the main-thread queue, before any fixed step
  virtual void OnFixedStep() {}           // after the components' FixedUpdate: simulate one step
  virtual void OnFixedStepContacts() {}   // after every system's OnFixedStep: trigger/collision callbacks
  virtual void OnUpdate() {}              // after the components' Update
  virtual void OnLateUpdate() {}          // after the components' LateUpdate
  virtual void OnDraw() {}                // draw the frame
  virtual void OnEndOfFrame() {}          // last: after destroys and scene activations
};

}  // namespace engine
