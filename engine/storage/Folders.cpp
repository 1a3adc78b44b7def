/*
 * Works out the game's folders from the environment, with an override for the data folder.
 * PersistentDataPath asks ChosenPersistentDataPath for the path and adds the creation. Nothing but
 * the override is stored: the environment is read again on each call that needs it. The override
 * is shared between threads under PathMutex, and callers get a copy of the path.
 */
#include "SourceDir.h"
#include "engine/storage/Folders.h"

#include "engine/log/Log.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace engine::Folders {
namespace {

std::mutex& PathMutex() {
  static std::mutex mutex;
  return mutex;
}

std::filesystem::path& OverriddenDataPath() {
  static std::filesystem::path path;
  return path;
}

std::filesystem::path DefaultDataPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / "corsavia";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::filesystem::path(home) / ".local" / "share" / "corsavia";
  std::error_code error;
  // Without a usable home the data goes to a hidden folder in the working folder.
  return std::filesystem::current_path(error) / ".corsavia";
}

}  // namespace

std::filesystem::path ChosenPersistentDataPath() {
  std::lock_guard lock(PathMutex());
  return OverriddenDataPath().empty() ? DefaultDataPath() : OverriddenDataPath();
}

std::filesystem::path PersistentDataPath() {
  const std::filesystem::path path = ChosenPersistentDataPath();
  std::error_code error;
  // The mutex is already released here, so slow disk work does not hold up other callers.
  if (!std::filesystem::is_directory(path, error)) {
    std::filesystem::create_directories(path, error);
    if (error) Log::Error("Cannot create the data folder {}: {}", path.string(), error.message());
  }
  return path;
}

void SetPersistentDataPath(const std::filesystem::path& path) {
  std::lock_guard lock(PathMutex());
  std::error_code error;
  // Resolved now, so that a later change of the working folder does not move the data. An empty
  // path stays empty, which ChosenPersistentDataPath takes as no override.
  std::filesystem::path absolute = path.empty() ? path : std::filesystem::absolute(path, error);
  // Without a working folder to resolve against, the path is kept as given.
  OverriddenDataPath() = error ? path : absolute;
}

std::filesystem::path AssetsPath() {
  const char* assets = std::getenv("CORSAVIA_ASSETS");
  if (assets != nullptr && assets[0] != '\0') return std::filesystem::path(assets);
  return std::filesystem::path(CORSAVIA_SOURCE_DIR) / "assets";
}

std::filesystem::path StreamingAssetsPath() { return AssetsPath() / "StreamingAssets"; }

std::filesystem::path ResourcesPath() { return AssetsPath() / "Resources"; }

}  // namespace engine::Folders
