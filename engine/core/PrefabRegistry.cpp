/*
 * Stores builders by name in the current engine and runs them to make object trees. Both forms of
 * Instantiate end in Build, which finds the builder, runs it between BeginBuild and EndBuild, and
 * parents and places the root before the build is closed. Null position and rotation mean that the
 * template's own placement stays.
 */
#include "engine/core/PrefabRegistry.h"

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace engine {

namespace {
Object* Build(std::string_view prefabName, Transform* parent, const Vector3* position, const Quaternion* rotation) {
  Engine* engine = Engine::Current();
  if (!engine) {
    Log::Error("No engine: prefabs need an engine::Engine");
    return nullptr;
  }
  auto it = engine->prefabs().find(std::string(prefabName));
  if (it == engine->prefabs().end()) {
    Log::Error("Prefab \"{}\" cannot be instantiated: it is not registered", prefabName);
    return nullptr;
  }
  const PrefabBuilder builder = it->second;  // the builder may register prefabs
  World& world = engine->world();
  // Each path from here must reach EndBuild, so a builder that makes nothing is logged below
  // rather than returned from early.
  world.BeginBuild();
  // Calling an empty std::function would throw, so an empty builder counts as one that made no
  // object.
  Object* root = builder ? builder() : nullptr;
  if (root) {
    // Parenting keeps the local placement, so it has to come before the world position is set; the
    // other way round, the parent's transform would shift the root.
    if (parent) root->transform()->SetParent(parent, false);
    // Position and rotation are passed both or neither, so testing one is enough.
    if (position) root->transform()->SetPositionAndRotation(*position, *rotation);
  } else {
    Log::Error("Prefab \"{}\" made no object", prefabName);
  }
  world.EndBuild();
  return root;
}
}  // namespace

void PrefabRegistry::Register(const std::string& name, PrefabBuilder builder) {
  Engine* engine = Engine::Current();
  if (!engine) {
    Log::Error("No engine: prefabs need an engine::Engine");
    return;
  }
  auto& prefabs = engine->prefabs();
  if (prefabs.count(name)) Log::Warning("Prefab \"{}\" registered again; the new builder replaces the old one", name);
  prefabs[name] = std::move(builder);
}

bool PrefabRegistry::Has(std::string_view name) {
  Engine* engine = Engine::Current();
  return engine && engine->prefabs().count(std::string(name)) > 0;
}

Object* Instantiate(std::string_view prefabName, const Vector3& position, const Quaternion& rotation,
                    Transform* parent) {
  return Build(prefabName, parent, &position, &rotation);
}

Object* Instantiate(std::string_view prefabName, Transform* parent) { return Build(prefabName, parent, nullptr, nullptr); }

}  // namespace engine
