#pragma once
// The outbox folder (outbox/ in the data folder) where the desktop share sheet and mail composer leave
// what a phone would hand to another application.
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

class Outbox {
 public:
  explicit Outbox(std::filesystem::path folder) : folder_(std::move(folder)) {}
  const std::filesystem::path& Folder() const { return folder_; }

  // Creates the folder when needed and returns a path stem, such as outbox/share-20261222-214501-1,
  // that no file of the outbox starts with yet; nothing (logged) when the folder cannot be made.
  std::optional<std::filesystem::path> NewItemStem(std::string_view kind) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace engine
