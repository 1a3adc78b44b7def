#pragma once
// A scene object: a name, a tag, a layer, an active flag, a Transform and components.
//
// Objects are made by Object::Create (into the scene being built while a scene builder runs, else into
// the active scene, or into a given scene), by prefab builders through Instantiate (PrefabRegistry.h),
// and freed by Destroy / DestroyImmediate or when their scene unloads. They belong to the present
// Engine. Keep a Ref<Object> (Ref.h) to ask later whether one still exists.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Scene;
class Transform;
class World;

class Object : public Trackable {
 public:
  ~Object();

  // Creation: into the scene being built, else the active scene.
  static Object* Create(std::string name = "New Object");
  static Object* Create(std::string name, Scene* scene);

  // Destruction at the end of the frame (after `delay` seconds of scaled time, then at that frame's end).
  static void Destroy(Object* object, float delay = 0.0f);
  static void Destroy(Component* component, float delay = 0.0f);
  // Destruction at once, with OnDisable/OnDestroy. Not for the component or object whose hook is running
  // unless that hook returns straight after. An object destroyed from its own OnEnable/OnDisable (while
  // its components are being walked) goes at the end of the frame instead.
  static void DestroyImmediate(Object* object);
  static void DestroyImmediate(Component* component);
  // Moves the object's root to the "DontDestroyOnLoad" scene, which no single load unloads.
  static void DontDestroyOnLoad(Object* object);

  // Lookups over every loaded scene. Find, FindWithTag and FindGameObjectsWithTag see active objects
  // only. Find takes a name, or a path "Root/Child/Grandchild" from a root object.
  static Object* Find(std::string_view name);
  static Object* FindWithTag(std::string_view tag);
  static std::vector<Object*> FindGameObjectsWithTag(std::string_view tag);
  template <typename T>
  static T* FindObjectOfType(bool includeInactive = false);
  template <typename T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
  // Every live object in creation order; the visitor returns false to stop.
  static void ForEachObject(const std::function<bool(Object*)>& visitor);

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  // Destroy has been asked for (the object still exists until the end of the frame).
  bool destroyQueued() const { return destroyQueued_; }

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args);
  void RemoveComponent(Component* component) { DestroyImmediate(component); }
  template <typename T>
  void RemoveComponent() {
    if (T* c = GetComponent<T>()) DestroyImmediate(c);
  }

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  std::vector<T*> GetComponents() const;
  // This object, then its parents (active objects only unless includeInactive).
  template <typename T>
  T* GetComponentInParent(bool includeInactive = false) const;
  // This object, then its descendants depth first (active objects only unless includeInactive).
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Components in the order they were added (the Transform first). An entry may be null while a
  // component removed during a visit waits to be cleared away.
  int componentCount() const { return static_cast<int>(components_.size()); }
  Component* GetComponentAt(int index) const { return components_[index].get(); }
  // Visits the components that are enabled on this active object (the way physics callbacks are
  // delivered). Safe against components added or removed by the visit; added ones are not visited.
  void ForEachActiveComponent(const std::function<void(Component*)>& visit);
  // Changes whenever a component is added to or removed from this object, and differs between any two
  // objects' lists: lists built from the components can be kept while the stamp stays the same.
  std::uint64_t componentsStamp() const { return componentsStamp_; }

 private:
  friend class World;
  friend class Transform;

  Object(std::string name, Scene* scene);
  // Hierarchy steps for the templates here (the Transform is declared after this header).
  Object* parentObject() const;
  int childObjectCount() const;
  Object* childObject(int index) const;
  Component* Attach(std::unique_ptr<Component> component, std::uint8_t hooks);
  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyQueued_ = false;
  bool destroying_ = false;
  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;  // null entries wait for compaction
  int iterating_ = 0;
  int worldSlot_ = -1;
  std::uint64_t componentsStamp_ = 0;
  // GetComponent's answers, by the asked type, while the components keep lookupStamp_.
  struct Lookup {
    const void* kind;
    void* found;
  };
  mutable std::vector<Lookup> lookups_;
  mutable std::uint64_t lookupStamp_ = 0;
};

template <typename T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}

template <typename T, typename... Args>
T* Object::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
  static_assert(!std::is_same_v<T, Transform>, "every object has exactly one Transform");
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  return static_cast<T*>(Attach(std::move(component), HooksOf<T>()));
}

template <typename T>
T* Object::GetComponent() const {
  // Game code asks the same objects for the same kinds every step; the answers hold until the
  // object's components change, and a type check per component costs more than a look in a short list.
  const void* kind = &typeid(T);
  if (lookupStamp_ != componentsStamp_) {
    lookups_.clear();
    lookupStamp_ = componentsStamp_;
  }
  for (const Lookup& l : lookups_)
    if (l.kind == kind) return static_cast<T*>(l.found);
  T* found = nullptr;
  for (const auto& c : components_) {
    if (!c) continue;
    if (T* t = dynamic_cast<T*>(c.get())) {
      found = t;
      break;
    }
  }
  lookups_.push_back({kind, found});
  return found;
}

template <typename T>
std::vector<T*> Object::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (!c) continue;
    if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

template <typename T>
T* Object::GetComponentInParent(bool includeInactive) const {
  for (const Object* o = this; o; o = o->parentObject()) {
    if (!includeInactive && !o->activeInHierarchy()) continue;
    if (T* found = o->GetComponent<T>()) return found;
  }
  return nullptr;
}

template <typename T>
void Object::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_) {
    if (!c) continue;
    if (T* t = dynamic_cast<T*>(c.get())) {
      out.push_back(t);
      if (firstOnly) return;
    }
  }
  for (int i = 0; i < childObjectCount(); ++i) {
    childObject(i)->CollectInChildren(out, includeInactive, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <typename T>
T* Object::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, true);
  return out.empty() ? nullptr : out.front();
}

template <typename T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, false);
  return out;
}

template <typename T>
T* Object::FindObjectOfType(bool includeInactive) {
  T* found = nullptr;
  ForEachObject([&](Object* o) {
    if (!includeInactive && !o->activeInHierarchy()) return true;
    found = o->GetComponent<T>();
    return found == nullptr;
  });
  return found;
}

template <typename T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  ForEachObject([&](Object* o) {
    if (!includeInactive && !o->activeInHierarchy()) return true;
    for (T* t : o->GetComponents<T>()) out.push_back(t);
    return true;
  });
  return out;
}

}  // namespace engine
