/*
 * Turns PNG files into GL textures on first request and answers later requests from a map keyed by
 * path. Paths whose file fails share a single checker texture, made when first needed. The
 * textures are owned here, so the GL context must be current both for Get and for destruction.
 */
#include "engine/window/TextureCache.h"

#include "engine/image/ImageFile.h"
#include "engine/log/Log.h"
#include "engine/window/Gl.h"

#include <vector>

namespace engine {

namespace {
unsigned Upload(int width, int height, const std::uint8_t* pixels, bool smooth) {
  unsigned id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D, 0);
  return id;
}
}  // namespace

TextureCache::~TextureCache() {
  for (auto& [path, id] : textures_)
    if (id != standIn_) glDeleteTextures(1, &id);
  if (standIn_) glDeleteTextures(1, &standIn_);
}

unsigned TextureCache::StandIn() {
  if (!standIn_) {
    constexpr int kSize = 8;
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const bool magenta = (x + y) % 2 == 0;
        pixels.insert(pixels.end(), {std::uint8_t(magenta ? 255 : 0), 0, std::uint8_t(magenta ? 255 : 0), 255});
      }
    standIn_ = Upload(kSize, kSize, pixels.data(), false);
  }
  return standIn_;
}

unsigned TextureCache::Get(const std::filesystem::path& path) {
  // Paths compare as written: two spellings of one file are loaded twice.
  if (auto it = textures_.find(path); it != textures_.end()) return it->second;
  unsigned id = 0;
  if (auto image = ImageFile::ReadPng(path); image && image->width() > 0) {
    id = Upload(image->width(), image->height(), image->pixels().data(), true);
  } else {
    Log::Error("Picture {} could not be read", path.string());
    id = StandIn();
  }
  return textures_[path] = id;
}

}  // namespace engine
