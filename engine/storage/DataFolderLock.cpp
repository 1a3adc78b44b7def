/*
 * Claims the folder in the constructor, step by step: create it, open the lock file, take the
 * lock. The outcome starts as Unusable, so an early return only has to fill in the problem text.
 * The open descriptor is the claim, and closing it in the destructor gives the folder up.
 */
#include "engine/storage/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!std::filesystem::is_directory(folder, error)) {
    problem_ = "cannot use the data folder " + folder.string() + ": " +
               (error ? error.message() : std::string("it cannot be created (a file is in the way)"));
    return;
  }
  const std::filesystem::path file = folder / kFileName;
  // O_CLOEXEC matters: a program started from this one would otherwise inherit the descriptor and
  // keep the lock after this process ends.
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    problem_ = "cannot use the data folder " + folder.string() + ": " + std::strerror(errno);
    return;
  }
  // flock: released by the system however the process ends, a kill included.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    // Saved because close may change errno.
    const int reason = errno;
    ::close(fd_);
    fd_ = -1;
    if (reason == EWOULDBLOCK) {
      outcome_ = Outcome::InUse;
      problem_ = "the data folder " + folder.string() + " is in use by another running corsavia; close it first";
    } else {
      problem_ = "cannot lock the data folder " + folder.string() + ": " + std::strerror(reason);
    }
    return;
  }
  outcome_ = Outcome::Held;
}

// The lock file stays on disk; its presence alone does not mean that the folder is in use.
DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
