#pragma once
// Text resources shipped with the game under assets/Resources, loaded by name: "Ghosts/X" is
// Ghosts/X.txt, "localization.csv" is that file. A name without an extension finds the file with that
// stem, a .txt first. Names that would leave the resources folder (absolute, "..") are refused.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::Resources {

// The file a resource name stands for, or nothing when the name is refused or no such file exists.
std::optional<std::filesystem::path> Find(std::string_view name);
// The resource's text, or nothing (logged) when it is refused, missing or unreadable.
std::optional<std::string> LoadText(std::string_view name);

}  // namespace engine::Resources
