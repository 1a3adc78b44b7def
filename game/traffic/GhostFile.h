#pragma once
// The ghost file: one recorded run as text, one sample per physics step, seven numbers a line (position
// x y z, rotation x y z w) separated by two spaces, in the general single-precision form (12.5, -3,
// 1E-05). The sample index is the time. A file that does not read back whole is refused, never half
// used: a ghost cut short would stop dead on the road.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct GhostRun {
  std::vector<engine::Vector3> positions;
  std::vector<engine::Quaternion> rotations;  // as many as positions
};

namespace GhostFile {

constexpr const char* kFolderName = "GhostTimers";
constexpr const char* kResourcePrefix = "Ghosts/";
constexpr const char* kSeparator = "  ";

// One sample's line, without its line end.
std::string FormatLine(const engine::Vector3& position, const engine::Quaternion& rotation);
// The whole file's text: every sample's line, each ended with "\n".
std::string Format(const GhostRun& run);
// The run the text holds. Nothing, with the reason (naming the 1-based line) in `error`, when a line is
// blank, has fewer than seven pieces or a piece that is not a number, or when there is no line at all.
std::optional<GhostRun> Parse(std::string_view text, std::string& error);

// The persistent data folder's ghost folder, and the file of a challenge in it. A name that is not a
// plain file name (empty, with a path separator, "." or "..") has no file.
std::filesystem::path Folder();
std::optional<std::filesystem::path> PathOf(const std::string& challengeName);

}  // namespace GhostFile
}  // namespace game
