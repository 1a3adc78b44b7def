/*
 * Holds the pictures in one map shared by all callers; each Set replaces a name's picture and
 * raises its version, which starts at 1.
 */
#include "engine/render/LiveTextures.h"

#include <map>

namespace engine {

namespace {
std::map<std::string, LiveTexture, std::less<>>& Textures() {
  static std::map<std::string, LiveTexture, std::less<>> textures;
  return textures;
}
}  // namespace

void LiveTextures::Set(const std::string& name, Picture picture) {
  LiveTexture& texture = Textures()[name];
  texture.picture = std::move(picture);
  ++texture.version;
}

// The pointer stays good while other names come and go, until its own name is removed.
const LiveTexture* LiveTextures::Find(std::string_view name) {
  auto it = Textures().find(name);
  return it == Textures().end() ? nullptr : &it->second;
}

void LiveTextures::Remove(std::string_view name) {
  auto it = Textures().find(name);
  if (it != Textures().end()) Textures().erase(it);
}

}  // namespace engine
