#pragma once
// Named collision layers (an object's layer is an index 0..31) and masks of them.
//
// The layer names are a project setting: the defaults below, extended by SetLayerName. Which layers
// touch which is the per-world collision matrix in Physics (Physics.h).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

namespace Layers {
constexpr int Default = 0;
constexpr int IgnoreRaycast = 1;
constexpr int Road = 2;
constexpr int Car = 3;
constexpr int CarTrigger = 4;
constexpr int Traffic = 5;
constexpr int Minimap = 6;  // what only a map's camera draws (the track's picture under it)
constexpr int Count = 32;
}  // namespace Layers

struct LayerMask {
  std::uint32_t value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(std::uint32_t bits) : value(bits) {}
  constexpr operator std::uint32_t() const { return value; }
  constexpr bool Contains(int layer) const { return layer >= 0 && layer < Layers::Count && (value >> layer) & 1u; }

  static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
  // What a ray or sphere cast sees when no mask is given: everything but "Ignore Raycast".
  static constexpr LayerMask DefaultRaycastLayers() { return LayerMask(~(1u << Layers::IgnoreRaycast)); }

  // Index of a named layer, or -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  // Name of a layer, "" for an unnamed or out-of-range index.
  static std::string LayerToName(int layer);
  // Mask of the named layers; unknown names are skipped (logged).
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
  // Names an unused layer (project set-up). Refused (logged) for an out-of-range index, a taken name,
  // or a layer that already has a name.
  static bool SetLayerName(int layer, std::string_view name);
};

}  // namespace engine
