/*
 * Answers a colour for a material name in a fixed order: white for an empty name, then a
 * registered colour, then a hex spelling, then a colour hashed from the name.
 */
#include "engine/render/MaterialLibrary.h"

#include <cstdint>
#include <map>

namespace engine {

namespace {
std::map<std::string, Color, std::less<>>& Colors() {
  static std::map<std::string, Color, std::less<>> colors;
  return colors;
}

// FNV-1a: stable across runs and platforms, unlike std::hash.
std::uint32_t StableHash(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
  return hash;
}
}  // namespace

void MaterialLibrary::Register(const std::string& name, Color color) { Colors()[name] = color; }

Color MaterialLibrary::ColorOf(std::string_view name) {
  if (name.empty()) return Color::white;
  if (auto it = Colors().find(name); it != Colors().end()) return it->second;
  // A '#' name that does not parse falls through to the hash.
  if (name.front() == '#')
    if (auto hex = Color::FromHex(name)) return *hex;
  // A mid-bright colour from the name: each channel between 0.25 and 0.95.
  const std::uint32_t hash = StableHash(name);
  // One byte of the hash per channel: 0 gives 0.25, 128 about 0.60 and 255 gives 0.95.
  auto channel = [hash](int shift) { return 0.25f + 0.7f * static_cast<float>((hash >> shift) & 0xFF) / 255.0f; };
  return Color{channel(0), channel(8), channel(16), 1.0f};
}

void MaterialLibrary::Clear() { Colors().clear(); }

}  // namespace engine
