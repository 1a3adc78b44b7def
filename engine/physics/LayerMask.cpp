/*
 * Keeps one table of 32 layer names for the whole process and translates between names, indices
 * and bit masks. Lookups and naming reach it through Table() and hold its mutex while they touch
 * the names. An empty string marks a layer without a name, and a name once set stays, since
 * SetLayerName refuses a layer that has one.
 */
#include "engine/physics/LayerMask.h"

#include "engine/log/Log.h"

#include <array>
#include <mutex>

namespace engine {
namespace {

struct LayerNames {
  std::mutex mutex;
  std::array<std::string, Layers::Count> names;
  LayerNames() {
    names[Layers::Default] = "Default";
    names[Layers::IgnoreRaycast] = "Ignore Raycast";
    names[Layers::Road] = "Road";
    names[Layers::Car] = "Car";
    names[Layers::CarTrigger] = "Car Trigger";
    names[Layers::Traffic] = "Traffic";
    names[Layers::Minimap] = "Minimap";
  }
};

LayerNames& Table() {
  static LayerNames table;
  return table;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them,
  // layer 7 by default.
  if (name.empty()) return -1;
  LayerNames& table = Table();
  std::lock_guard lock(table.mutex);
  for (int i = 0; i < Layers::Count; ++i)
    if (table.names[i] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= Layers::Count) return {};
  LayerNames& table = Table();
  std::lock_guard lock(table.mutex);
  return table.names[layer];
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  std::uint32_t bits = 0;
  for (std::string_view name : names) {
    const int layer = NameToLayer(name);
    if (layer < 0) {
      Log::Error("LayerMask: unknown layer \"{}\"", name);
      continue;
    }
    // Road (2) and Car (3) give 4 + 8 = 12.
    bits |= 1u << layer;
  }
  return LayerMask(bits);
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
  if (layer < 0 || layer >= Layers::Count || name.empty()) {
    Log::Error("LayerMask: cannot name layer {} \"{}\"", layer, name);
    return false;
  }
  // Done before the lock below is taken: NameToLayer locks the same std::mutex, which one thread
  // must not lock twice.
  if (NameToLayer(name) >= 0) {
    Log::Error("LayerMask: layer name \"{}\" is taken", name);
    return false;
  }
  LayerNames& table = Table();
  std::lock_guard lock(table.mutex);
  if (!table.names[layer].empty()) {
    Log::Error("LayerMask: layer {} is already named \"{}\"", layer, table.names[layer]);
    return false;
  }
  table.names[layer] = std::string(name);
  return true;
}

}  // namespace engine
