#pragma once
// Pictures for models, read from PNG files once and kept as repeating, mipmapped textures. A file that
// cannot be read is logged once with its name ("Picture <path> could not be read") and drawn as a
// magenta and black checker, so the fault shows on screen.
#include <filesystem>
#include <map>

namespace engine {

class TextureCache {
 public:
  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  unsigned Get(const std::filesystem::path& path);

 private:
  unsigned StandIn();
  std::map<std::filesystem::path, unsigned> textures_;
  unsigned standIn_ = 0;
};

}  // namespace engine
