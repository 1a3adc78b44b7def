#pragma once
// The objects of an Engine and the machinery of their lifecycle: creation, activation, the start queue,
// the per-phase update lists, the destroy queue and deferred Awake while builders run. Game code uses
// Object and Component; this is the engine side of them.
//
// The update lists hold, per phase, only components that override that phase's hook and are started,
// enabled and active, in the order they joined: a frame is a walk over a flat array with no lookups.
// Leaving a list leaves a hole, filled by compaction after the walk, so lists can change mid-walk.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;
class RoutineScheduler;
struct TimeState;

enum class UpdatePhase { Fixed = 0, Update = 1, Late = 2 };

class World {
 public:
  World(RoutineScheduler& routines, TimeState& time);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Object* CreateObject(std::string name, Scene* scene);
  Component* Attach(Object* object, std::unique_ptr<Component> component, std::uint8_t hooks);

  // Builders (scene and prefab) open a batch; Awake/OnEnable of what they make runs when the outermost
  // batch closes.
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();

  // Recomputes activeInHierarchy below `object` and runs OnEnable/OnDisable where it changed.
  void RefreshActive(Object* object);
  void SetComponentEnabled(Component* component, bool enabled);

  void QueueDestroy(Object* object, float delay);
  void QueueDestroy(Component* component, float delay);
  void DestroyNow(Object* object);
  void DestroyNow(Component* component);
  // Every object, with callbacks (engine shutdown).
  void DestroyAll();

  // Moves `child` under `parent` (nullptr: a root of its scene), into the parent's scene, and refreshes
  // its active state. The caller keeps world values if it wants to.
  void Reparent(Transform* child, Transform* parent);
  // Moves a root object (and its subtree) into `scene`.
  void MoveToScene(Object* object, Scene* scene);
  void AddRoot(Object* object);
  void RemoveRoot(Object* object);

  // Loop phases.
  void RunStarts();
  void RunPhase(UpdatePhase phase);
  void RunDestroyQueue();

  void ForEachObject(const std::function<bool(Object*)>& visitor);
  int objectCount() const { return liveObjects_; }

 private:
  void Activate(Component* component);
  void Deactivate(Component* component);
  void JoinLists(Component* component);
  void LeaveLists(Component* component);
  void Compact(int list);
  void CompactObjects();
  void CollectSubtree(Object* object, std::vector<Object*>& out);
  void FreeObject(Object* object);
  void SetSceneRecursive(Object* object, Scene* scene);

  struct DestroyRequest {
    Ref<Object> object;
    Ref<Component> component;
    double due = 0.0;
  };

  RoutineScheduler& routines_;
  TimeState& time_;
  std::vector<std::unique_ptr<Object>> objects_;  // creation order; null entries wait for compaction
  int objectHoles_ = 0;
  int liveObjects_ = 0;
  int visiting_ = 0;
  std::vector<Component*> lists_[3];
  int listHoles_[3] = {0, 0, 0};
  int walking_[3] = {0, 0, 0};
  std::vector<Ref<Component>> startQueue_;
  std::vector<DestroyRequest> destroyQueue_;
  std::vector<Ref<Component>> deferredAwake_;
  int buildDepth_ = 0;
};

}  // namespace engine
