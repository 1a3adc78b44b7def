#pragma once
// Pictures made while the game runs (the scan camera's view) shown by raw images under a texture
// name. The producer replaces a picture as often as it likes; the renderer uploads it when its version
// has changed since the last frame. Main thread only.
#include "engine/image/Picture.h"

#include <string>
#include <string_view>

namespace engine {

struct LiveTexture {
  Picture picture;
  unsigned version = 0;
};

class LiveTextures {
 public:
  static void Set(const std::string& name, Picture picture);
  // Nullptr when nothing is shown under that name.
  static const LiveTexture* Find(std::string_view name);
  static void Remove(std::string_view name);
};

}  // namespace engine
