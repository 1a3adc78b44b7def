#include "engine/image/ImageFile.h"

#include "engine/log/Log.h"
#include "engine/storage/Files.h"

#include <png.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace engine::ImageFile {

namespace {

// libpng at zlib's fastest level with one cheap filter: most of the gain of compressing for a
// fraction of its cost.
bool EncodeFast(const Picture& image, std::vector<std::uint8_t>& bytes) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // libpng reports errors by a long jump back here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(
      png, &bytes,
      [](png_structp writer, png_bytep data, png_size_t size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(writer));
        out->insert(out->end(), data, data + size);
      },
      nullptr);
  png_set_compression_level(png, 1);
  png_set_filter(png, 0, PNG_FILTER_SUB);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const auto* pixels = reinterpret_cast<const png_byte*>(image.pixels().data());
  for (int y = 0; y < image.height(); ++y) {
    png_write_row(png, pixels + static_cast<size_t>(y) * static_cast<size_t>(image.width()) * 4);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Picture& image, PngCompression compression) {
  std::vector<std::uint8_t> bytes;
  if (image.width() <= 0 || image.height() <= 0) return bytes;
  if (compression == PngCompression::Fast) {
    if (!EncodeFast(image, bytes)) bytes.clear();
    return bytes;
  }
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

bool WritePng(const std::filesystem::path& path, const Picture& image, PngCompression compression) {
  if (image.width() <= 0 || image.height() <= 0) {
    Log::Error("{}: an empty picture is not written", path.string());
    return false;
  }
  const std::vector<std::uint8_t> bytes = EncodePng(image, compression);
  if (bytes.empty()) {
    Log::Error("{}: the picture could not be encoded as PNG", path.string());
    return false;
  }
  return Files::WriteAllBytes(path, bytes);
}

std::optional<Picture> ReadPng(const std::filesystem::path& path) {
  std::optional<std::vector<std::uint8_t>> bytes = Files::ReadAllBytes(path);
  if (!bytes) return std::nullopt;
  int width = 0, height = 0, channels = 0;
  stbi_uc* data = stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &width, &height, &channels, 4);
  if (data == nullptr) {
    Log::Error("{}: not a picture that can be read ({})", path.string(), stbi_failure_reason());
    return std::nullopt;
  }
  Picture image(width, height);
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
