#pragma once
// The outbox folder (outbox/ in the data folder) where the desktop share sheet and mail composer leave
// what a phone would hand to another application.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace engine {

class Outbox {
 public:
  // Names carry the time they were made; tests pass a fixed clock so two items never straddle a second.
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  explicit Outbox(std::filesystem::path folder, Clock clock = &std::chrono::system_clock::now)
      : folder_(std::move(folder)), clock_(std::move(clock)) {}
  const std::filesystem::path& Folder() const { return folder_; }

  // Creates the folder when needed and returns a path stem, such as outbox/share-20261222-214501-1,
  // that no file of the outbox starts with yet; nothing (logged) when the folder cannot be made.
  std::optional<std::filesystem::path> NewItemStem(std::string_view kind) const;

 private:
  std::filesystem::path folder_;
  Clock clock_;
};

}  // namespace engine
