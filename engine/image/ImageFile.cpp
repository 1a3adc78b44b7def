#include "engine/image/ImageFile.h"

#include "engine/log/Log.h"
#include "engine/storage/Files.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace engine::ImageFile {

std::vector<std::uint8_t> EncodePng(const Image& image) {
  std::vector<std::uint8_t> bytes;
  if (image.width() <= 0 || image.height() <= 0) return bytes;
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* begin = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), begin, begin + size);
  };
  if (stbi_write_png_to_func(append, &bytes, image.width(), image.height(), 4, image.pixels().data(),
                             image.width() * 4) == 0)
    bytes.clear();
  return bytes;
}

bool WritePng(const std::filesystem::path& path, const Image& image) {
  if (image.width() <= 0 || image.height() <= 0) {
    Log::Error("{}: an empty picture is not written", path.string());
    return false;
  }
  const std::vector<std::uint8_t> bytes = EncodePng(image);
  if (bytes.empty()) {
    Log::Error("{}: the picture could not be encoded as PNG", path.string());
    return false;
  }
  return Files::WriteAllBytes(path, bytes);
}

std::optional<Image> ReadPng(const std::filesystem::path& path) {
  std::optional<std::vector<std::uint8_t>> bytes = Files::ReadAllBytes(path);
  if (!bytes) return std::nullopt;
  int width = 0, height = 0, channels = 0;
  stbi_uc* data = stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &width, &height, &channels, 4);
  if (data == nullptr) {
    Log::Error("{}: not a picture that can be read ({})", path.string(), stbi_failure_reason());
    return std::nullopt;
  }
  Image image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const stbi_uc* p = data + (static_cast<size_t>(y) * width + x) * 4;
      image.SetPixel(x, y, Color32{p[0], p[1], p[2], p[3]});
    }
  }
  stbi_image_free(data);
  return image;
}

}  // namespace engine::ImageFile
