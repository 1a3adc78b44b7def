#pragma once
// PNG files of pictures. Writes are atomic (the old file or the new one, never a mix); failures are
// logged with the path and reported by the return value.
#include "engine/image/Picture.h"

#include <filesystem>
#include <cstdint>
#include <optional>
#include <vector>

namespace engine::ImageFile {

// Small: the smallest file (committed content, screenshots). Fast: a few times quicker to write and
// somewhat larger, for pictures made in a session (the race map).
enum class PngCompression { Small, Fast };

bool WritePng(const std::filesystem::path& path, const Picture& image, PngCompression compression = PngCompression::Small);
// The PNG file's bytes (empty for an empty picture); the same picture always gives the same bytes.
std::vector<std::uint8_t> EncodePng(const Picture& image, PngCompression compression = PngCompression::Small);
std::optional<Picture> ReadPng(const std::filesystem::path& path);

}  // namespace engine::ImageFile
