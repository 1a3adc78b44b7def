#include "engine/image/ImageFile.h"

#include "engine/log/Log.h"
#include "engine/storage/Files.h"

#include <png.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

namespace engine::ImageFile {

namespace {

// The picture's colours as a palette and each pixel's index into it, when it has at most 256 colours
// (a map drawn in flat colours); nothing otherwise.
struct Indexed {
  std::vector<std::uint32_t> colours;  // RGBA bytes in memory order
  std::vector<png_byte> indices;       // one a pixel
};

std::optional<Indexed> IndexColours(const Picture& image) {
  const std::uint8_t* bytes = image.pixels().data();
  const std::size_t count = image.pixels().size() / 4;
  Indexed indexed;
  indexed.indices.resize(count);
  // Open addressing over a table twice as large as the most colours a palette holds.
  constexpr std::size_t kSlots = 512;
  std::uint32_t keys[kSlots] = {};
  std::int16_t slots[kSlots];
  std::fill(std::begin(slots), std::end(slots), std::int16_t{-1});
  std::uint32_t last = 0;
  png_byte lastIndex = 0;
  bool any = false;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t colour;
    std::memcpy(&colour, bytes + i * 4, 4);
    // Runs of one colour are the common case.
    if (any && colour == last) {
      indexed.indices[i] = lastIndex;
      continue;
    }
    std::size_t slot = (colour * 2654435761u) >> 23;
    while (slots[slot] >= 0 && keys[slot] != colour) slot = (slot + 1) % kSlots;
    if (slots[slot] < 0) {
      if (indexed.colours.size() == 256) return std::nullopt;
      keys[slot] = colour;
      slots[slot] = static_cast<std::int16_t>(indexed.colours.size());
      indexed.colours.push_back(colour);
    }
    last = colour;
    lastIndex = static_cast<png_byte>(slots[slot]);
    any = true;
    indexed.indices[i] = lastIndex;
  }
  return indexed;
}

// What libpng is given for a palette picture, made before its jump point (a long jump must not skip a
// destructor, nor find a variable changed since).
struct PaletteFile {
  std::vector<png_color> colours;
  std::vector<png_byte> alpha;
  bool seeThrough = false;
  int depth = 8;  // bits a pixel
};

PaletteFile PaletteFileOf(const Indexed& indexed) {
  PaletteFile file;
  for (const std::uint32_t colour : indexed.colours) {
    png_byte rgba[4];
    std::memcpy(rgba, &colour, 4);
    file.colours.push_back(png_color{rgba[0], rgba[1], rgba[2]});
    file.alpha.push_back(rgba[3]);
    file.seeThrough = file.seeThrough || rgba[3] != 255;
  }
  const std::size_t count = file.colours.size();
  file.depth = count <= 2 ? 1 : count <= 4 ? 2 : count <= 16 ? 4 : 8;
  return file;
}

// libpng at zlib's fastest level: a picture of few colours as indices into a palette (as few bits a
// pixel as they need, unfiltered, as a palette is best stored), any other with one cheap filter. Most
// of the gain of compressing for a fraction of its cost.
bool EncodeWithLibpng(const Picture& image, const Indexed* indexed, const PaletteFile& palette,
                      std::vector<std::uint8_t>& bytes) {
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
  if (indexed != nullptr) {
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()),
                 palette.depth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.colours.data(), static_cast<int>(palette.colours.size()));
    if (palette.seeThrough)
      png_set_tRNS(png, info, palette.alpha.data(), static_cast<int>(palette.alpha.size()), nullptr);
    png_write_info(png, info);
    png_set_packing(png);  // rows of one byte a pixel, packed by libpng into `depth` bits
    for (int y = 0; y < image.height(); ++y)
      png_write_row(png, indexed->indices.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width()));
  } else {
    png_set_filter(png, 0, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const auto* pixels = reinterpret_cast<const png_byte*>(image.pixels().data());
    for (int y = 0; y < image.height(); ++y)
      png_write_row(png, pixels + static_cast<size_t>(y) * static_cast<size_t>(image.width()) * 4);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool EncodeFast(const Picture& image, std::vector<std::uint8_t>& bytes) {
  const std::optional<Indexed> indexed = IndexColours(image);
  const PaletteFile palette = indexed ? PaletteFileOf(*indexed) : PaletteFile{};
  return EncodeWithLibpng(image, indexed ? &*indexed : nullptr, palette, bytes);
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
