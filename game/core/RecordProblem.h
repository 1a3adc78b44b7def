#pragma once
// A fault found in the authored records, named by the file it is in.
#include <filesystem>
#include <string>

namespace game {

struct RecordProblem {
  std::filesystem::path file;
  std::string message;

  std::string Text() const { return file.generic_string() + ": " + message; }
};

}  // namespace game
