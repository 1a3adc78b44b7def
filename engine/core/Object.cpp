/*
 * Creates, destroys, finds and switches scene objects by passing the work to the World of the
 * current Engine, which is looked up afresh on each static call. Searches by name and tag share
 * one walk, ForEachObject, whose visitor stops it by returning false. Without an engine, creation
 * and the calls that go through CurrentWorld log an error and do nothing else. Component visits
 * are handled here directly, with a nesting counter that delays removal of null entries.
 */
#include "engine/core/Object.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace engine {

namespace {
World* CurrentWorld() {
  Engine* engine = Engine::Current();
  if (!engine) {
    Log::Error("No engine: objects need an engine::Engine");
    return nullptr;
  }
  return &engine->world();
}
}  // namespace

Object::Object(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {}

Object::~Object() = default;

Object* Object::Create(std::string name) { return Create(std::move(name), nullptr); }

Object* Object::Create(std::string name, Scene* scene) {
  Engine* engine = Engine::Current();
  if (!engine) {
    Log::Error("No engine: objects need an engine::Engine");
    return nullptr;
  }
  // A scene that is not loaded is refused but the object is still made, in the creation scene, so
  // a caller that passed a scene cannot assume the result lives in it. The DontDestroyOnLoad scene
  // is accepted whatever isLoaded says.
  if (scene && !scene->isLoaded() && scene != engine->scenes().dontDestroyOnLoad()) {
    Log::Error("Object \"{}\" not put into scene \"{}\", which is not loaded", name, scene->name());
    scene = nullptr;
  }
  if (!scene) scene = engine->scenes().creationScene();
  return engine->world().CreateObject(std::move(name), scene);
}

void Object::Destroy(Object* object, float delay) {
  if (World* world = CurrentWorld(); world && object) world->QueueDestroy(object, delay);
}

void Object::Destroy(Component* component, float delay) {
  if (World* world = CurrentWorld(); world && component) world->QueueDestroy(component, delay);
}

void Object::DestroyImmediate(Object* object) {
  if (World* world = CurrentWorld(); world && object) world->DestroyNow(object);
}

void Object::DestroyImmediate(Component* component) {
  if (World* world = CurrentWorld(); world && component) world->DestroyNow(component);
}

void Object::DontDestroyOnLoad(Object* object) {
  Engine* engine = Engine::Current();
  if (!engine || !object) return;
  // The whole tree moves, siblings included, even when a deep child is passed.
  Object* root = object->transform()->root()->gameObject();
  engine->world().MoveToScene(root, engine->scenes().dontDestroyOnLoad());
}

void Object::ForEachObject(const std::function<bool(Object*)>& visitor) {
  if (World* world = CurrentWorld()) world->ForEachObject(visitor);
}

Object* Object::Find(std::string_view name) {
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  const std::size_t slash = name.find('/');
  Object* found = nullptr;
  // A plain name matches at any depth, and the first active match in creation order wins.
  if (slash == std::string_view::npos) {
    ForEachObject([&](Object* o) {
      if (o->activeInHierarchy() && o->name() == name) found = o;
      return found == nullptr;
    });
    return found;
  }
  // For "/Root/Child/Leaf" the leading slash is already gone, so rootName is "Root" and rest is
  // "Child/Leaf", which is resolved from that root's transform.
  const std::string_view rootName = name.substr(0, slash);
  const std::string_view rest = name.substr(slash + 1);
  ForEachObject([&](Object* o) {
    // Several roots may share a name: one that lacks the path, or whose target is inactive, does
    // not end the search.
    if (o->transform()->parent() || o->name() != rootName) return true;
    if (Transform* t = o->transform()->Find(rest); t && t->gameObject()->activeInHierarchy()) found = t->gameObject();
    return found == nullptr;
  });
  return found;
}

Object* Object::FindWithTag(std::string_view tag) {
  Object* found = nullptr;
  ForEachObject([&](Object* o) {
    if (o->activeInHierarchy() && o->tag() == tag) found = o;
    return found == nullptr;
  });
  return found;
}

std::vector<Object*> Object::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<Object*> out;
  ForEachObject([&](Object* o) {
    if (o->activeInHierarchy() && o->tag() == tag) out.push_back(o);
    return true;
  });
  return out;
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Only the object's own flag is written here; activeInHierarchy_ is not, so RefreshActive has to
  // follow each change.
  activeSelf_ = active;
  if (World* world = CurrentWorld()) world->RefreshActive(this);
}

Component* Object::Attach(std::unique_ptr<Component> component, std::uint8_t hooks) {
  World* world = CurrentWorld();
  if (!world) return nullptr;
  return world->Attach(this, std::move(component), hooks);
}

void Object::ForEachActiveComponent(const std::function<void(Component*)>& visit) {
  // Visits can nest when a visited component starts another one on the same object. While the
  // counter is above zero, removed components must stay as null entries, because erasing them
  // would shift the indices an outer loop still uses.
  ++iterating_;
  // The count is taken once: with three components at the start and one added by a visit, only
  // indices 0 to 2 are reached. Indexing, unlike an iterator, survives the vector reallocating.
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count && i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c && c != transform_ && c->isActiveAndEnabled()) visit(c);
  }
  // Only the outermost visit compacts the list.
  if (--iterating_ == 0) std::erase(components_, nullptr);
}

Object* Object::parentObject() const {
  Transform* parent = transform_->parent();
  return parent ? parent->gameObject() : nullptr;
}

void Object::SetLayer(int layer) {
  if (layer == layer_) return;
  layer_ = layer;
  // transform_ starts out null, so a layer set before it is assigned is just stored.
  if (transform_) transform_->Changed();  // colliders sort their pairs by layer
}

int Object::childObjectCount() const { return transform_->childCount(); }

// The index must lie below childObjectCount(), since the child is dereferenced without a check.
Object* Object::childObject(int index) const { return transform_->GetChild(index)->gameObject(); }

}  // namespace engine
