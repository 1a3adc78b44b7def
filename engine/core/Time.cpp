/*
 * Serves the clocks of the current Engine's TimeState to static callers and lets them change the
 * time settings. Getters go through one reader that falls back to default values when there is no
 * Engine. Setters write straight into the live state, so they do nothing without one.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace engine {

namespace {
// Gives a reference into the Engine's own state, so it should be read at once and not kept beyond
// that Engine's life.
const TimeState& Read() {
  static const TimeState defaults;
  const TimeState* state = Time::State();
  return state ? *state : defaults;
}
}  // namespace

TimeState* Time::State() {
  Engine* engine = Engine::Current();
  return engine ? &engine->time() : nullptr;
}

float Time::deltaTime() {
  const TimeState& t = Read();
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return Read().unscaledDeltaTime; }
float Time::smoothDeltaTime() { return Read().smoothDeltaTime; }
float Time::fixedDeltaTime() { return Read().fixedDeltaTime; }
float Time::maximumDeltaTime() { return Read().maximumDeltaTime; }
float Time::timeScale() { return Read().timeScale; }
float Time::time() {
  const TimeState& t = Read();
  return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
float Time::unscaledTime() { return static_cast<float>(Read().unscaledTime); }
float Time::fixedTime() { return static_cast<float>(Read().fixedTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(Read().realtimeSinceStartup); }
int Time::frameCount() { return Read().frameCount; }
bool Time::inFixedTimeStep() { return Read().inFixedStep; }

void Time::SetTimeScale(float scale) {
  TimeState* state = State();
  if (!state) return;
  // Written as a negated comparison so that NaN is refused too: NaN < 0 is false and would slip
  // through the plainer test.
  if (!(scale >= 0.0f)) {
    Log::Error("Time scale must be 0 or more, got {}", scale);
    return;
  }
  state->timeScale = scale;
}

void Time::SetFixedDeltaTime(float step) {
  TimeState* state = State();
  if (!state) return;
  // Refuses zero and NaN along with negative values.
  if (!(step > 0.0f)) {
    Log::Error("Fixed time step must be more than 0, got {}", step);
    return;
  }
  state->fixedDeltaTime = step;
}

void Time::SetMaximumDeltaTime(float step) {
  TimeState* state = State();
  if (!state) return;
  if (!(step > 0.0f)) {
    Log::Error("Maximum frame time must be more than 0, got {}", step);
    return;
  }
  state->maximumDeltaTime = step;
}

}  // namespace engine
