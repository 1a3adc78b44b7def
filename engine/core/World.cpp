/*
 * Owns the objects and drives their components through Awake, OnEnable, Start, the update phases,
 * OnDisable and OnDestroy. A component becomes live in Activate, waits in the start queue if it
 * has not started, and then joins one list for each phase it has a hook for. Hooks may create,
 * disable or destroy things in the middle of a walk, so lists get holes instead of shifting and
 * are compacted once no walk is running. Weak Refs tell whether a component or object outlived a
 * hook. Delayed destroys wait in a queue that is measured in scaled time.
 */
#include "engine/core/World.h"

#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-5;

// One count for every object of every world, so no two component lists ever share a stamp.
std::uint64_t NextComponentsStamp() {
  // Adding 1 makes the first stamp 1, so 0 is free to mean a list not stamped yet.
  static std::atomic<std::uint64_t> stamp{0};
  return stamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

bool IsTransform(const Component* c) { return c == c->gameObject()->transform(); }

template <void (Component::*Hook)()>
void Walk(std::vector<Component*>& list) {
  // The count is taken once, so components that join during the walk first run in the next one.
  // Indexing, unlike iterators, survives the list growing, and null entries are components that
  // left.
  const std::size_t count = list.size();
  // Components live wherever their objects were allocated; fetching a few ahead hides that.
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) __builtin_prefetch(list[i + kAhead]);
    Component* c = list[i];
    if (c) (c->*Hook)();
  }
}
}  // namespace

World::World(RoutineScheduler& routines, TimeState& time) : routines_(routines), time_(time) {}

World::~World() = default;

// The object and its Transform are made together. The Transform is marked awoken, started and live
// from the outset with no hooks, and the lifecycle methods below pass over it.
Object* World::CreateObject(std::string name, Scene* scene) {
  auto object = std::unique_ptr<Object>(new Object(std::move(name), scene));
  Object* raw = object.get();
  auto transform = std::make_unique<Transform>();
  transform->object_ = raw;
  transform->lifecycle_.hooks = 0;
  transform->lifecycle_.awoken = true;
  transform->lifecycle_.started = true;
  transform->live_ = true;
  raw->transform_ = transform.get();
  raw->components_.push_back(std::move(transform));
  raw->componentsStamp_ = NextComponentsStamp();
  raw->worldSlot_ = static_cast<int>(objects_.size());
  objects_.push_back(std::move(object));
  ++liveObjects_;
  if (scene) scene->roots_.push_back(raw);
  return raw;
}

// Awake and OnEnable may run inside this call when the object is active and no build is open.
// During a build the component is queued, so its hooks see the finished set of objects.
Component* World::Attach(Object* object, std::unique_ptr<Component> component, std::uint8_t hooks) {
  Component* c = component.get();
  c->object_ = object;
  c->lifecycle_.hooks = hooks;
  object->components_.push_back(std::move(component));
  object->componentsStamp_ = NextComponentsStamp();
  // An object being destroyed still takes ownership, but the component gets no hooks.
  if (object->destroying_) return c;
  if (buildDepth_ > 0) {
    c->lifecycle_.awakeQueued = true;
    deferredAwake_.push_back(c);
    return c;
  }
  if (object->activeInHierarchy_) Activate(c);
  return c;
}

void World::EndBuild() {
  // Builds can nest: only the call that brings the depth back to 0 releases the queue.
  if (buildDepth_ == 0 || --buildDepth_ > 0) return;
  std::vector<Ref<Component>> batch;
  // Swapped out first, so that a build opened by an Awake hook fills a fresh queue and leaves this
  // batch intact.
  batch.swap(deferredAwake_);
  for (const Ref<Component>& ref : batch) {
    Component* c = ref.get();
    if (!c) continue;
    c->lifecycle_.awakeQueued = false;
    if (c->object_->activeInHierarchy_) Activate(c);
  }
}

// Brings a component to life if its own flag and its object's state allow it. It can be called
// repeatedly: Awake runs once, and a component that is already live is left as it is.
void World::Activate(Component* c) {
  if (c->lifecycle_.destroyed || c->object_->destroying_ || IsTransform(c)) return;
  if (!c->lifecycle_.awoken) {
    if (buildDepth_ > 0) {
      if (!c->lifecycle_.awakeQueued) {
        c->lifecycle_.awakeQueued = true;
        deferredAwake_.push_back(c);
      }
      return;
    }
    c->lifecycle_.awoken = true;
    Ref<Component> alive(c);
    c->Awake();
    // Awake may destroy its own component, after which c must not be touched.
    if (!alive || c->lifecycle_.destroyed) return;
  }
  // Checked after Awake because that hook may have disabled the component, deactivated the object,
  // or already caused a nested activation.
  if (c->live_ || !c->enabled_ || !c->object_->activeInHierarchy_) return;
  c->live_ = true;
  // One that has started before goes straight back to its phases; a new one joins them in
  // RunStarts, so no update hook runs before Start.
  if (c->lifecycle_.started) {
    JoinLists(c);
  } else if (!c->lifecycle_.startQueued) {
    c->lifecycle_.startQueued = true;
    startQueue_.push_back(c);
  }
  c->OnEnable();
}

void World::Deactivate(Component* c) {
  if (!c->live_ || IsTransform(c)) return;
  // Cleared before OnDisable, so a nested Deactivate from that hook returns at once.
  c->live_ = false;
  LeaveLists(c);
  c->OnDisable();
}

void World::JoinLists(Component* c) {
  for (int h = 0; h < 3; ++h) {
    // Bit h of hooks and slot h both belong to phase h: hooks of 5 (binary 101) joins lists 0 and
    // 2. A slot of -1 means not listed, which prevents double entries.
    if ((c->lifecycle_.hooks & (1 << h)) && c->lifecycle_.slot[h] < 0) {
      c->lifecycle_.slot[h] = static_cast<int>(lists_[h].size());
      lists_[h].push_back(c);
    }
  }
}

void World::LeaveLists(Component* c) {
  for (int h = 0; h < 3; ++h) {
    int& slot = c->lifecycle_.slot[h];
    if (slot < 0) continue;
    // Nulling the entry instead of erasing it keeps the other slots valid, also for a walk in
    // progress.
    lists_[h][slot] = nullptr;
    slot = -1;
    ++listHoles_[h];
  }
}

// Closes the holes in place, keeping the order and renumbering each slot. It must not run during a
// walk of the same list.
void World::Compact(int h) {
  auto& list = lists_[h];
  std::size_t kept = 0;
  for (Component* c : list) {
    if (!c) continue;
    c->lifecycle_.slot[h] = static_cast<int>(kept);
    list[kept++] = c;
  }
  list.resize(kept);
  listHoles_[h] = 0;
}

void World::RunStarts() {
  // The size is read again on each turn, so components queued by a Start hook are started in this
  // same run.
  for (std::size_t i = 0; i < startQueue_.size(); ++i) {
    Ref<Component> ref = startQueue_[i];
    Component* c = ref.get();
    if (!c) continue;
    c->lifecycle_.startQueued = false;
    // One disabled while waiting loses its place here but stays unstarted, so the next Activate
    // queues it again.
    if (!c->live_ || c->lifecycle_.started) continue;
    c->lifecycle_.started = true;
    c->Start();
    // Start may have destroyed or disabled its component, hence the second look through the Ref.
    if (ref && ref->live_) JoinLists(ref.get());
  }
  startQueue_.clear();
}

void World::RunPhase(UpdatePhase phase) {
  const int h = static_cast<int>(phase);
  // A depth count instead of a flag, so a phase run from inside itself does not compact the list
  // under the outer walk.
  ++walking_[h];
  switch (phase) {
    case UpdatePhase::Fixed: Walk<&Component::FixedUpdate>(lists_[h]); break;
    case UpdatePhase::Update: Walk<&Component::Update>(lists_[h]); break;
    case UpdatePhase::Late: Walk<&Component::LateUpdate>(lists_[h]); break;
  }
  --walking_[h];
  if (walking_[h] == 0 && listHoles_[h] > 0) Compact(h);
}

void World::RefreshActive(Object* object) {
  Object* parent = object->parentObject();
  const bool parentActive = parent ? parent->activeInHierarchy_ : true;
  const bool now = parentActive && object->activeSelf_;
  // Stopping when nothing changed also spares the subtree, whose state depends on this object only
  // through the unchanged value.
  if (now == object->activeInHierarchy_ || object->destroying_) return;
  object->activeInHierarchy_ = now;
  // While this is above 0, destroying a component leaves a null in components_ instead of shifting
  // the entries, and DestroyNow puts off freeing the object.
  ++object->iterating_;
  for (std::size_t i = 0; i < object->components_.size(); ++i) {
    Component* c = object->components_[i].get();
    if (!c || IsTransform(c)) continue;
    if (now) {
      Activate(c);
    } else {
      Deactivate(c);
      routines_.StopAll(c);
    }
  }
  --object->iterating_;
  if (object->iterating_ == 0) std::erase(object->components_, nullptr);
  // Hooks can reparent or destroy children, so the walk uses a copy of weak references and skips
  // those that are gone or have moved elsewhere.
  std::vector<Ref<Object>> children;
  for (Transform* child : object->transform_->children_) children.emplace_back(child->gameObject());
  for (const Ref<Object>& child : children)
    if (child && child->parentObject() == object) RefreshActive(child.get());
}

void World::SetComponentEnabled(Component* c, bool enabled) {
  if (IsTransform(c) || c->enabled_ == enabled) return;
  // The flag is kept even on an inactive object, where it decides whether a later activation makes
  // the component live.
  c->enabled_ = enabled;
  if (c->lifecycle_.destroyed) return;
  if (enabled) {
    if (c->object_->activeInHierarchy_) Activate(c);
  } else {
    Deactivate(c);
  }
}

void World::QueueDestroy(Object* object, float delay) {
  if (object->destroying_) return;
  object->destroyQueued_ = true;
  // Due in scaled time: a delay of 2 asked for at time 10 falls due at 12, and a time scale of 0
  // holds it back. Negative delays count as 0.
  destroyQueue_.push_back({object, nullptr, time_.time + std::max(0.0f, delay)});
}

void World::QueueDestroy(Component* component, float delay) {
  if (IsTransform(component)) {
    Log::Error("The Transform of \"{}\" cannot be destroyed; destroy the object instead", component->gameObject()->name());
    return;
  }
  if (component->lifecycle_.destroyed) return;
  component->lifecycle_.destroyQueued = true;
  destroyQueue_.push_back({nullptr, component, time_.time + std::max(0.0f, delay)});
}

void World::RunDestroyQueue() {
  // Destroys asked for by OnDestroy hooks run in a further pass; the guard only stops a runaway chain.
  for (int pass = 0; pass < 16 && !destroyQueue_.empty(); ++pass) {
    std::vector<DestroyRequest> due;
    std::vector<DestroyRequest> later;
    for (DestroyRequest& r : destroyQueue_) (r.due <= time_.time + kTimeEpsilon ? due : later).push_back(std::move(r));
    // Requests not yet due go back before any hook runs, so new ones made by hooks join them and
    // are not lost.
    destroyQueue_.swap(later);
    if (due.empty()) break;
    for (DestroyRequest& r : due) {
      if (Object* o = r.object.get()) DestroyNow(o);
      if (Component* c = r.component.get()) DestroyNow(c);
    }
  }
  CompactObjects();
}

void World::CollectSubtree(Object* object, std::vector<Object*>& out) {
  out.push_back(object);
  for (Transform* child : object->transform_->children_) CollectSubtree(child->gameObject(), out);
}

// Destroys a whole subtree: all OnDisable hooks run first, then the OnDestroy hooks, then the
// memory goes.
void World::DestroyNow(Object* object) {
  if (object->destroying_) return;
  std::vector<Object*> subtree;
  CollectSubtree(object, subtree);
  // An object whose components are being walked (its activation is changing, or a visit runs) cannot
  // be freed under the walk: it goes at the end of the frame instead.
  for (Object* o : subtree) {
    if (o->iterating_ > 0) {
      QueueDestroy(object, 0.0f);
      return;
    }
  }
  std::vector<Ref<Component>> components;
  for (Object* o : subtree) {
    // Marked across the subtree before any hook runs, so hooks cannot reactivate its components or
    // start a second destroy of its objects.
    o->destroying_ = true;
    for (const auto& c : o->components_)
      if (c && !IsTransform(c.get()) && !c->lifecycle_.destroyed) components.emplace_back(c.get());
  }
  for (const Ref<Component>& ref : components)
    if (Component* c = ref.get()) Deactivate(c);
  for (const Ref<Component>& ref : components) {
    Component* c = ref.get();
    if (!c || c->lifecycle_.destroyed) continue;
    c->lifecycle_.destroyed = true;
    routines_.Forget(c);
    // A component whose Awake never ran, such as one on an object that was never active, gets no
    // OnDestroy.
    if (c->lifecycle_.awoken) c->OnDestroy();
  }
  Transform* t = object->transform_;
  if (t->parent_) {
    std::erase(t->parent_->children_, t);
    t->parent_ = nullptr;
  } else {
    RemoveRoot(object);
  }
  FreeObject(object);
}

void World::FreeObject(Object* object) {
  // Children made during the OnDestroy hooks are freed with the rest (without hooks of their own).
  std::vector<Transform*> children = object->transform_->children_;
  for (Transform* child : children) {
    child->parent_ = nullptr;
    FreeObject(child->gameObject());
  }
  for (const auto& c : object->components_) {
    if (!c) continue;
    c->lifecycle_.destroyed = true;
    c->live_ = false;
    routines_.Forget(c.get());
    LeaveLists(c.get());
  }
  object->transform_->children_.clear();
  // The slot is read before the reset, which deletes the object. The empty entry stays until
  // CompactObjects, so the indices of the others hold.
  const int slot = object->worldSlot_;
  object->worldSlot_ = -1;
  --liveObjects_;
  ++objectHoles_;
  objects_[slot].reset();
}

void World::DestroyNow(Component* c) {
  if (IsTransform(c)) {
    Log::Error("The Transform of \"{}\" cannot be destroyed; destroy the object instead", c->gameObject()->name());
    return;
  }
  if (c->lifecycle_.destroyed) return;
  Ref<Component> ref(c);
  Deactivate(c);
  // OnDisable may itself have destroyed this component, in which case the inner call has finished
  // the work.
  if (!ref || c->lifecycle_.destroyed) return;
  c->lifecycle_.destroyed = true;
  routines_.Forget(c);
  if (c->lifecycle_.awoken) c->OnDestroy();
  if (!ref) return;
  // Covers a component that its OnDisable hook switched back on, which would have put it into the
  // phase lists again.
  LeaveLists(c);
  Object* object = c->object_;
  auto it = std::find_if(object->components_.begin(), object->components_.end(),
                         [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
  if (it == object->components_.end()) return;
  object->componentsStamp_ = NextComponentsStamp();
  if (object->iterating_ > 0) {
    it->reset();
  } else {
    object->components_.erase(it);
  }
}

void World::DestroyAll() {
  // OnDestroy hooks can create new objects, so the roots are gathered again for up to 8 passes;
  // whatever is left is freed below without hooks.
  for (int pass = 0; pass < 8 && liveObjects_ > 0; ++pass) {
    std::vector<Ref<Object>> roots;
    for (const auto& o : objects_)
      if (o && !o->transform_->parent_ && !o->destroying_) roots.emplace_back(o.get());
    // Last root first, which suits the backward search in RemoveRoot.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
      if (Object* root = it->get()) DestroyNow(root);
  }
  destroyQueue_.clear();
  startQueue_.clear();
  deferredAwake_.clear();
  objects_.clear();
  for (auto& list : lists_) list.clear();
  liveObjects_ = 0;
  objectHoles_ = 0;
}

void World::CompactObjects() {
  // A visit indexes objects_ directly, so moving entries now could make it skip some.
  if (visiting_ > 0 || objectHoles_ == 0) return;
  std::size_t kept = 0;
  for (auto& o : objects_) {
    if (!o) continue;
    o->worldSlot_ = static_cast<int>(kept);
    // Before the first hole an entry is moved onto itself, which unique_ptr's move assignment
    // handles without losing the object.
    objects_[kept++] = std::move(o);
  }
  objects_.resize(kept);
  objectHoles_ = 0;
}

// Objects created by the visitor are appended and visited too, as the size is read on each turn.
// Returning false ends the visit.
void World::ForEachObject(const std::function<bool(Object*)>& visitor) {
  ++visiting_;
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    Object* o = objects_[i].get();
    if (!o || o->destroying_) continue;
    if (!visitor(o)) break;
  }
  --visiting_;
}

void World::AddRoot(Object* object) {
  if (object->scene_) object->scene_->roots_.push_back(object);
}

void World::RemoveRoot(Object* object) {
  if (!object->scene_) return;
  // From the back: whole scenes are torn down last root first, which makes each removal O(1).
  auto& roots = object->scene_->roots_;
  auto it = std::find(roots.rbegin(), roots.rend(), object);
  // A reverse iterator's base is one past its element, so it is advanced first: for B in [A, B, C]
  // this gives the forward position of B.
  if (it != roots.rend()) roots.erase(std::next(it).base());
}

void World::SetSceneRecursive(Object* object, Scene* scene) {
  object->scene_ = scene;
  for (Transform* child : object->transform_->children_) SetSceneRecursive(child->gameObject(), scene);
}

// Relinks first and refreshes the active state last, so hooks run by the refresh see the new
// parent and scene. The local pose is not touched here.
void World::Reparent(Transform* child, Transform* parent) {
  Object* object = child->gameObject();
  if (child->parent_) {
    std::erase(child->parent_->children_, child);
  } else {
    RemoveRoot(object);
  }
  child->parent_ = parent;
  if (parent) {
    parent->children_.push_back(child);
    // A subtree belongs to a single scene, so it is walked only when the new parent's scene
    // differs.
    if (parent->gameObject()->scene_ != object->scene_) SetSceneRecursive(object, parent->gameObject()->scene_);
  } else {
    AddRoot(object);
  }
  RefreshActive(object);
}

void World::MoveToScene(Object* object, Scene* scene) {
  // Children follow their root's scene, so a parented object is not moved on its own.
  if (object->transform_->parent_ || object->scene_ == scene) return;
  RemoveRoot(object);
  SetSceneRecursive(object, scene);
  AddRoot(object);
}

}  // namespace engine
