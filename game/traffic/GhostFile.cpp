/*
 * Turns a recorded run into text and back. Format writes a FormatLine for each sample, and Parse
 * undoes it by cutting the text at line ends, the line at the separator and the first seven pieces
 * into floats. Parse fills a local run and returns it only after the last line has passed. PathOf
 * decides where a challenge's text lives, while the reading and writing are left to the callers.
 */
#include "game/traffic/GhostFile.h"

#include "engine/storage/Folders.h"
#include "engine/text/FloatText.h"

#include <array>
#include <fmt/format.h>

namespace game::GhostFile {
using namespace engine;

std::string FormatLine(const Vector3& p, const Quaternion& q) {
  const std::array<float, 7> numbers{p.x, p.y, p.z, q.x, q.y, q.z, q.w};
  std::string line;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) line += kSeparator;
    line += FloatToGeneralString(numbers[i]);
  }
  return line;
}

std::string Format(const GhostRun& run) {
  std::string text;
  text.reserve(run.positions.size() * 64);
  // Stops at the shorter list, so a sample without its position or rotation is not written.
  for (std::size_t i = 0; i < run.positions.size() && i < run.rotations.size(); ++i) {
    text += FormatLine(run.positions[i], run.rotations[i]);
    text += '\n';
  }
  return text;
}

namespace {
// Splits at every occurrence of the separator, keeping empty pieces.
std::vector<std::string_view> Pieces(std::string_view line) {
  std::vector<std::string_view> pieces;
  std::size_t from = 0;
  const std::string_view separator(kSeparator);
  for (;;) {
    const std::size_t at = line.find(separator, from);
    if (at == std::string_view::npos) {
      pieces.push_back(line.substr(from));
      return pieces;
    }
    pieces.push_back(line.substr(from, at - from));
    // Goes on right after the two spaces, so four spaces in a row give an empty piece between the
    // two numbers.
    from = at + separator.size();
  }
}
}  // namespace

std::optional<GhostRun> Parse(std::string_view text, std::string& error) {
  GhostRun run;
  std::size_t lineNumber = 0;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(from, end - from);
    // Steps over the line end. After a final newline this equals text.size() and the loop ends, so
    // that newline does not count as a blank line.
    from = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) {
      error = fmt::format("line {} is blank", lineNumber);
      return std::nullopt;
    }
    const std::vector<std::string_view> pieces = Pieces(line);
    // Pieces after the seventh are ignored.
    if (pieces.size() < 7) {
      error = fmt::format("line {} has {} of the 7 numbers", lineNumber, pieces.size());
      return std::nullopt;
    }
    std::array<float, 7> n{};
    for (std::size_t i = 0; i < n.size(); ++i) {
      if (!ParseFloat(pieces[i], n[i])) {
        error = fmt::format("line {}: \"{}\" is not a number", lineNumber, pieces[i]);
        return std::nullopt;
      }
    }
    run.positions.emplace_back(n[0], n[1], n[2]);
    run.rotations.emplace_back(n[3], n[4], n[5], n[6]);
  }
  if (run.positions.empty()) {
    error = "there is no sample";
    return std::nullopt;
  }
  return run;
}

std::filesystem::path Folder() { return Folders::PersistentDataPath() / kFolderName; }

std::optional<std::filesystem::path> PathOf(const std::string& challengeName) {
  if (challengeName.empty() || challengeName == "." || challengeName == ".." ||
      challengeName.find_first_of("/\\") != std::string::npos) {
    return std::nullopt;
  }
  return Folder() / (challengeName + ".txt");
}

}  // namespace game::GhostFile
