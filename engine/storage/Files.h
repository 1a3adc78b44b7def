#pragma once
// File operations of the game: existence tests, folders, whole-file reads and crash-safe whole-file
// writes. Every failure is logged with the path and the reason and reported by the return value.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::Files {

bool FileExists(const std::filesystem::path& path);
bool DirectoryExists(const std::filesystem::path& path);
// Creates the folder and any missing parents; true when it exists afterwards.
bool CreateDirectory(const std::filesystem::path& path);
// Deletes the folder and everything below it; true when it is gone afterwards (also when it never was).
bool DeleteDirectory(const std::filesystem::path& path);

std::optional<std::string> ReadAllText(const std::filesystem::path& path);
std::optional<std::vector<std::uint8_t>> ReadAllBytes(const std::filesystem::path& path);
// The lines without their line ends ("\n" or "\r\n"); a final line end does not make an empty last line.
std::optional<std::vector<std::string>> ReadLines(const std::filesystem::path& path);

// Writes the whole file so that a reader, or the file after a crash, sees either the old content or the
// new one, never a mix: a temporary file in the same folder is written, flushed to disk and renamed
// over the target. The folder must exist.
bool WriteAllText(const std::filesystem::path& path, std::string_view text);
bool WriteAllBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Moves a damaged file out of the way, keeping it for inspection: "settings.db" becomes
// "settings.db.damaged-20261225-031800" (the local time), with its SQLite journal beside it. Returns
// the new path, or nothing (logged) when it cannot be moved.
std::optional<std::filesystem::path> SetAsideDamaged(const std::filesystem::path& path);

}  // namespace engine::Files
