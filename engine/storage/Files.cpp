/*
 * Wraps whole-file reads, folder operations and replacing writes so that failures come back as
 * return values instead of exceptions. Both write functions go through WriteAtomically, which
 * fills a temporary file, flushes it, renames it over the target and then flushes the folder. The
 * byte and line readers build on ReadAllText and pass its empty result on. Apart from the counter
 * for temporary names there is no shared state, and nothing here locks a file against other
 * writers.
 */
#include "engine/storage/Files.h"

#include "engine/log/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

namespace engine::Files {
namespace {

// A single write may take only part of the data or be interrupted by a signal, so it is repeated
// from where it stopped. Zero bytes succeed without a call.
bool WriteFully(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// The process id and the counter keep concurrent writers apart: in process 812 the first write of
// "a.json" uses "a.json.tmp-812-0". Appending to the full path keeps the file in the target's
// folder, because rename cannot cross file systems.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path temporary = path;
  temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  return temporary;
}

// Makes the rename itself durable: the folder entry is flushed too.
void SyncFolder(const std::filesystem::path& folder) {
  // A bare file name has an empty parent path, which stands for the working folder.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool WriteAtomically(const std::filesystem::path& path, const char* data, size_t size) {
  const std::filesystem::path temporary = TemporaryPathFor(path);
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("Cannot write {}: {}", path.string(), std::strerror(errno));
    return false;
  }
  // The data must be on disk before the rename; otherwise a crash could leave the target's name on
  // a file with missing content.
  bool ok = WriteFully(fd, data, size) && ::fsync(fd) == 0;
  // Kept because the close and unlink below may change errno. The first failure is the one logged,
  // so an error from close counts only when all went well before it.
  int savedErrno = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    Log::Error("Cannot write {}: {}", path.string(), std::strerror(savedErrno));
    return false;
  }
  SyncFolder(path.parent_path());
  return true;
}

}  // namespace

bool FileExists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

bool DirectoryExists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

bool CreateDirectory(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  // The folder's existence decides, not the error code, so a folder that was already there counts
  // as success.
  if (DirectoryExists(path)) return true;
  Log::Error("Cannot create folder {}: {}", path.string(),
             error ? error.message() : std::string("a file is in the way"));
  return false;
}

bool DeleteDirectory(const std::filesystem::path& path) {
  std::error_code error;
  // remove_all would delete a plain file as well, so a path that is not a folder is refused first.
  // A missing path passes on and ends in true.
  if (std::filesystem::exists(path, error) && !DirectoryExists(path)) {
    Log::Error("Cannot delete folder {}: it is not a folder", path.string());
    return false;
  }
  std::filesystem::remove_all(path, error);
  if (error) {
    Log::Error("Cannot delete folder {}: {}", path.string(), error.message());
    return false;
  }
  return true;
}

std::optional<std::string> ReadAllText(const std::filesystem::path& path) {
  if (DirectoryExists(path)) {
    Log::Error("Cannot read {}: it is a folder", path.string());
    return std::nullopt;
  }
  std::ifstream stream(path, std::ios::binary);
  if (!stream) {
    Log::Error("Cannot read {}: {}", path.string(), std::strerror(errno));
    return std::nullopt;
  }
  std::ostringstream content;
  // An empty file sets the fail bit on content, not on stream, so it is returned as an empty
  // string and not as a failure.
  content << stream.rdbuf();
  if (stream.bad()) {
    Log::Error("Cannot read {}: read error", path.string());
    return std::nullopt;
  }
  return content.str();
}

std::optional<std::vector<std::uint8_t>> ReadAllBytes(const std::filesystem::path& path) {
  std::optional<std::string> text = ReadAllText(path);
  if (!text) return std::nullopt;
  return std::vector<std::uint8_t>(text->begin(), text->end());
}

std::optional<std::vector<std::string>> ReadLines(const std::filesystem::path& path) {
  std::optional<std::string> text = ReadAllText(path);
  if (!text) return std::nullopt;
  std::vector<std::string> lines;
  size_t start = 0;
  // For "a\r\nb\n" the first pass finds the line end at 2, drops the "\r" and stores "a"; the
  // second starts at 3 and stores "b"; start is then 5, the size, and the loop ends. An empty file
  // gives an empty list, and blank lines in between are kept.
  while (start < text->size()) {
    size_t end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    size_t lineEnd = end;
    if (lineEnd > start && (*text)[lineEnd - 1] == '\r') --lineEnd;
    lines.emplace_back(*text, start, lineEnd - start);
    start = end + 1;
  }
  return lines;
}

std::optional<std::filesystem::path> SetAsideDamaged(const std::filesystem::path& path) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::filesystem::path aside = path;
  aside += std::string(".damaged-") + stamp;
  // Two damaged files in one second (a second start after the first) must not overwrite each other.
  for (int n = 2; FileExists(aside); ++n) {
    aside = path;
    aside += std::string(".damaged-") + stamp + "-" + std::to_string(n);
  }
  std::error_code error;
  std::filesystem::rename(path, aside, error);
  if (error) {
    Log::Error("Cannot move the damaged file {} aside: {}", path.string(), error.message());
    return std::nullopt;
  }
  // The companions take the new name plus their own suffix, which is where SQLite looks for them.
  // Left behind, an old journal could be applied to a new database created under the original
  // name.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    std::filesystem::path companion = path;
    companion += suffix;
    if (!FileExists(companion)) continue;
    std::filesystem::path companionAside = aside;
    companionAside += suffix;
    std::filesystem::rename(companion, companionAside, error);
  }
  SyncFolder(path.parent_path());
  return aside;
}

bool WriteAllText(const std::filesystem::path& path, std::string_view text) {
  return WriteAtomically(path, text.data(), text.size());
}

bool WriteAllBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  return WriteAtomically(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace engine::Files
