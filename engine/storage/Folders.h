#pragma once
// Where the game keeps and finds its files: the persistent data folder (saved progress, settings,
// ghosts, the outbox), the assets root with its streaming assets and text resources.
#include <filesystem>

namespace engine::Folders {

// $XDG_DATA_HOME/corsavia, else ~/.local/share/corsavia, unless set with SetPersistentDataPath.
// Created on first use; a folder that cannot be created is logged and still returned, so callers
// fail on their own operation with a clear error rather than here.
std::filesystem::path PersistentDataPath();
// The same folder without creating it (a caller that reports its own problems).
std::filesystem::path ChosenPersistentDataPath();
// Points the data folder elsewhere (the program's --data-dir, tests), made absolute against the working
// folder. An empty path restores the default.
void SetPersistentDataPath(const std::filesystem::path& path);

// The assets root: $CORSAVIA_ASSETS when set, else the source tree's assets/ folder.
std::filesystem::path AssetsPath();
// <assets>/StreamingAssets: files shipped as they are, read by path.
std::filesystem::path StreamingAssetsPath();
// <assets>/Resources: text resources loaded by name (see Resources.h).
std::filesystem::path ResourcesPath();

}  // namespace engine::Folders
