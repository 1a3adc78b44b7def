#pragma once
// One process per data folder: an advisory lock on "corsavia.lock" in the folder, held for the life
// of this object (the program's). A second process on the same folder does not get it and is told
// which folder is in use; two players' sessions writing one folder would each keep only their own
// results. Claiming also proves the folder usable: it is created when missing, and a folder that
// cannot be created or written is reported in one line.
#include <filesystem>
#include <string>

namespace engine {

class DataFolderLock {
 public:
  static constexpr const char* kFileName = "corsavia.lock";
  enum class Outcome { Held, InUse, Unusable };

  explicit DataFolderLock(const std::filesystem::path& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  Outcome outcome() const { return outcome_; }
  bool held() const { return outcome_ == Outcome::Held; }
  // One line for the player when not held: which folder and why.
  const std::string& problem() const { return problem_; }

 private:
  int fd_ = -1;
  Outcome outcome_ = Outcome::Unusable;
  std::string problem_;
};

}  // namespace engine
