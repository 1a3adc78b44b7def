/*
 * Picks unused names for outbox items from a kind, the local time and a counter. Nothing is
 * reserved: until the caller writes a file, a second call in the same second gets the same stem.
 */
#include "engine/services/Outbox.h"

#include "engine/storage/Files.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <string>
#include <system_error>

namespace engine {
namespace {

bool StemInUse(const std::filesystem::path& folder, const std::string& stem) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    // The dot ends the number, so a stem ending in -1 is not blocked by a file ending in -10.png.
    if (entry.path().filename().string().starts_with(stem + ".")) return true;
  }
  return false;
}

}  // namespace

std::optional<std::filesystem::path> Outbox::NewItemStem(std::string_view kind) const {
  if (!Files::CreateDirectory(folder_)) return std::nullopt;
  const std::time_t now = std::chrono::system_clock::to_time_t(clock_());
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  for (int number = 1;; ++number) {
    const std::string stem = fmt::format("{}-{}-{}", kind, stamp, number);
    if (!StemInUse(folder_, stem)) return folder_ / stem;
  }
}

}  // namespace engine
