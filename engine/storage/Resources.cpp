/*
 * Maps a resource name to a file below the resources folder and reads it. LoadText relies on Find,
 * which checks the name, tries it as an exact path and only then searches by stem. Nothing is
 * cached here, so each call looks at the disk again.
 */
#include "engine/storage/Resources.h"

#include "engine/log/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/Folders.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace engine::Resources {
namespace {

// A name is a relative path of plain components; anything else could read outside the folder.
bool IsSafeName(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos)
    return false;
  std::filesystem::path path{std::string(name)};
  if (path.is_absolute() || path.has_root_path()) return false;
  for (const auto& part : path) {
    if (part == ".." || part == ".") return false;
  }
  return true;
}

std::optional<std::filesystem::path> FindByStem(const std::filesystem::path& wanted) {
  const std::filesystem::path folder = wanted.parent_path();
  const std::string stem = wanted.filename().string();
  std::filesystem::path text = wanted;
  // Appended rather than replacing an extension, so dots in the name survive: "a.b" tries
  // "a.b.txt".
  text += ".txt";
  if (Files::FileExists(text)) return text;
  // With an error code, a folder that cannot be opened gives an empty loop instead of an
  // exception.
  std::error_code error;
  std::vector<std::filesystem::path> matches;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_regular_file(error) && entry.path().stem().string() == stem) matches.push_back(entry.path());
  }
  if (matches.empty()) return std::nullopt;
  // Directory order is unspecified; sorting fixes the choice, so X.csv wins over X.json.
  std::sort(matches.begin(), matches.end());
  return matches.front();
}

}  // namespace

std::optional<std::filesystem::path> Find(std::string_view name) {
  if (!IsSafeName(name)) {
    Log::Error("Refused resource name \"{}\": it must stay inside the resources folder", name);
    return std::nullopt;
  }
  const std::filesystem::path wanted = Folders::ResourcesPath() / std::string(name);
  if (Files::FileExists(wanted)) return wanted;
  return FindByStem(wanted);
}

std::optional<std::string> LoadText(std::string_view name) {
  std::optional<std::filesystem::path> path = Find(name);
  if (!path) {
    // Find has already logged a refused name, so only a missing one is logged here.
    if (IsSafeName(name)) Log::Error("No resource named \"{}\"", name);
    return std::nullopt;
  }
  return Files::ReadAllText(*path);
}

}  // namespace engine::Resources
