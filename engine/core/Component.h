#pragma once
// Behaviour attached to a scene object.
//
// Lifecycle order (everything in the engine relies on it):
//
//  Creation. AddComponent<T>() on an object that is active in the hierarchy runs Awake, then OnEnable
//    (when the component is enabled), before it returns. Two exceptions, both so that authored values are
//    in place first: while a scene builder or a prefab builder runs, Awake/OnEnable of everything it makes
//    wait until the builder has returned (and, for a prefab, until Instantiate has placed the root), then
//    run object by object in creation order; and a component of an inactive object gets Awake/OnEnable
//    when the object first becomes active in the hierarchy.
//  Start runs once, before the first FixedUpdate or Update the component takes part in, and only while
//    it is enabled on an active object. A component added during a fixed step starts before this frame's
//    Update; one added during Update, a routine or LateUpdate starts at the next frame's first start
//    point (before its fixed steps) and gets its first Update then.
//  Each frame (see GameLoop.h): fixed steps (FixedUpdate), Update, routines and timed calls, LateUpdate,
//    draw, end-of-frame routines, the destroy queue, scene activations. Within a phase components run in
//    the order they joined it. A component enabled during a phase joins from the next phase run.
//  SetEnabled(false) / the object (or an ancestor) going inactive runs OnDisable; back on runs OnEnable.
//    Deactivating the object also stops its components' routines; disabling a component does not (its
//    routines and timed calls go on), as in the game's design.
//  Destroy(component or object) marks it and takes effect at the end of the frame: OnDisable (if it was
//    enabled and active), then OnDestroy (if it had Awake), then it is freed. Destroying an object does
//    that for the whole subtree: OnDisable for every live component first, then every OnDestroy.
//    DestroyImmediate does the same at once. Routines and timed calls of a freed component end with it.
//  Physics callbacks (OnTrigger*, OnCollisionEnter) arrive after each fixed step, from the physics system,
//    and only for components that are enabled on active objects.
//
// Override hooks in the public section: AddComponent<T> sees which hooks T overrides and only enrols the
// component in those phases (a hook it cannot see, e.g. a private one, is enrolled anyway: still correct,
// only slower).
#include "engine/core/ComponentAllocator.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <type_traits>
#include <vector>

namespace engine {

class Object;
class Transform;
class Collider;
struct Collision;
class World;

// Phases a component can take part in; a bit each.
enum class ComponentHook : std::uint8_t { FixedUpdate = 1, Update = 2, LateUpdate = 4 };
// Bit of the hooks: the component overrides a contact callback (OnTrigger*, OnCollisionEnter).
constexpr std::uint8_t kContactHooks = 8;
constexpr std::uint8_t kAllComponentHooks = 1 | 2 | 4 | kContactHooks;

class Component : public Trackable {
 public:
  Component() = default;
  virtual ~Component();

  // Components of one size sit together in memory (ComponentAllocator.h).
  static void* operator new(std::size_t size) { return ComponentAllocator::Allocate(size); }
  static void operator delete(void* block, std::size_t size) { ComponentAllocator::Free(block, size); }
  static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
  static void operator delete(void* block, std::size_t size, std::align_val_t align) {
    ::operator delete(block, size, align);
  }

  Object* gameObject() const { return object_; }
  Transform* transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and not yet destroyed.
  bool isActiveAndEnabled() const { return live_; }

  // Shorthands of the object's lookups.
  template <typename T>
  T* GetComponent() const;

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Physics hooks.
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerStay(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}

  // Routines (see Routine.h). Starting runs the routine at once up to its first wait. Refused (logged,
  // empty handle) when the object is inactive or the component is being destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  // Timed calls in scaled time, run after Update with the routines. They keep running while the
  // component is disabled, and end when it is freed. A repeat rate <= 0 is refused (logged).
  InvokeId Invoke(std::function<void()> call, float delay);
  InvokeId InvokeRepeating(std::function<void()> call, float delay, float repeatRate);
  void CancelInvoke();
  void CancelInvoke(InvokeId id);
  bool IsInvoking() const;

  // Engine bookkeeping; not for game code.
  struct Lifecycle {
    bool awoken = false;
    bool started = false;
    bool startQueued = false;
    bool awakeQueued = false;
    bool destroyQueued = false;
    bool destroyed = false;
    std::uint8_t hooks = kAllComponentHooks;
    int slot[3] = {-1, -1, -1};  // place in the FixedUpdate/Update/LateUpdate lists
  };
  Lifecycle& lifecycle() { return lifecycle_; }

 private:
  friend class Object;
  friend class World;

  Object* object_ = nullptr;
  bool enabled_ = true;
  bool live_ = false;  // OnEnable ran and OnDisable has not since
  Lifecycle lifecycle_;
};

// Which of the phase hooks T overrides, seen from its type.
template <typename T>
constexpr std::uint8_t HooksOf() {
  std::uint8_t hooks = 0;
  if constexpr (requires { &T::FixedUpdate; }) {
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) hooks |= 1;
  } else {
    hooks |= 1;
  }
  if constexpr (requires { &T::Update; }) {
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks |= 2;
  } else {
    hooks |= 2;
  }
  if constexpr (requires { &T::LateUpdate; }) {
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) hooks |= 4;
  } else {
    hooks |= 4;
  }
  if constexpr (requires { &T::OnTriggerEnter; &T::OnTriggerStay; &T::OnTriggerExit; &T::OnCollisionEnter; }) {
    using TriggerHook = void (Component::*)(Collider*);
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerHook> ||
                  !std::is_same_v<decltype(&T::OnTriggerStay), TriggerHook> ||
                  !std::is_same_v<decltype(&T::OnTriggerExit), TriggerHook> ||
                  !std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>)
      hooks |= kContactHooks;
  } else {
    hooks |= kContactHooks;
  }
  return hooks;
}

}  // namespace engine

// Object.h defines the templates declared here that need the object.
#include "engine/core/Object.h"
