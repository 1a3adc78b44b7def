/*
 * Forwards a component's requests to the current Engine: enabling goes to its World, routines and
 * timed calls to its RoutineScheduler, with this component passed along as their owner. The engine
 * is looked up afresh on each such call, and without one the call does nothing or returns an empty
 * result. A component marked destroyed can start nothing new but can still stop and cancel.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const { return object_ ? object_->transform() : nullptr; }

void Component::SetEnabled(bool enabled) {
  if (Engine* engine = Engine::Current()) {
    engine->world().SetComponentEnabled(this, enabled);
  } else {
    // With no world to run OnEnable or OnDisable, only the flag changes; live_ stays as it was.
    enabled_ = enabled;
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  Engine* engine = Engine::Current();
  if (!engine || !routine.valid()) return {};
  if (!object_ || !object_->activeInHierarchy()) {
    Log::Error("Routine not started because the object \"{}\" is inactive", object_ ? object_->name() : "");
    return {};
  }
  if (lifecycle_.destroyed) return {};
  return engine->routines().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
  // An empty handle has no state, and the owner test keeps one component from stopping another's
  // routine.
  if (Engine* engine = Engine::Current(); engine && handle.state() && handle.state()->owner == this)
    engine->routines().Stop(handle.state());
}

void Component::StopAllRoutines() {
  if (Engine* engine = Engine::Current()) engine->routines().StopAll(this);
}

InvokeId Component::Invoke(std::function<void()> call, float delay) {
  Engine* engine = Engine::Current();
  if (!engine || !call || lifecycle_.destroyed) return 0;
  // Rate 0 means a single call; InvokeRepeating refuses 0, so the two cannot mix.
  return engine->routines().Invoke(this, std::move(call), delay, 0.0f);
}

InvokeId Component::InvokeRepeating(std::function<void()> call, float delay, float repeatRate) {
  Engine* engine = Engine::Current();
  if (!engine || !call || lifecycle_.destroyed) return 0;
  // Negated so that NaN is refused too.
  if (!(repeatRate > 0.0f)) {
    Log::Error("InvokeRepeating needs a repeat rate above 0, got {}", repeatRate);
    return 0;
  }
  return engine->routines().Invoke(this, std::move(call), delay, repeatRate);
}

void Component::CancelInvoke() {
  if (Engine* engine = Engine::Current()) engine->routines().CancelInvoke(this);
}

void Component::CancelInvoke(InvokeId id) {
  if (Engine* engine = Engine::Current()) engine->routines().CancelInvoke(this, id);
}

bool Component::IsInvoking() const {
  Engine* engine = Engine::Current();
  return engine && engine->routines().IsInvoking(this);
}

}  // namespace engine
