/*
 * Turns a share request into files in the outbox and reports the outcome through the main-thread
 * queue. A share counts as done only when the message file is written, and the picture too if
 * there is one.
 */
#include "engine/services/ShareSheet.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/log/Log.h"
#include "engine/storage/Files.h"

namespace engine {

std::string_view ToString(ShareResult result) { return result == ShareResult::Shared ? "Shared" : "NotShared"; }

void ShareSheet::Share(std::span<const std::uint8_t> png, std::string_view text, std::string_view link,
                       Completion completed) {
  ShareResult result = ShareResult::NotShared;
  if (std::optional<std::filesystem::path> stem = outbox_.NewItemStem("share")) {
    std::string message(text);
    if (!link.empty()) {
      if (!message.empty()) message += '\n';
      message += link;
    }
    // Text "Hi" with link "L" gives two lines; if either is empty, no blank line stands in for it.
    message += "\n";
    const auto picture = std::filesystem::path(*stem).concat(".png");
    const auto note = std::filesystem::path(*stem).concat(".txt");
    // The picture goes first: a message file in the outbox means the share is complete.
    const bool pictureWritten = !png.empty() && Files::WriteAllBytes(picture, png);
    if ((png.empty() || pictureWritten) && Files::WriteAllText(note, message)) {
      result = ShareResult::Shared;
      Log::Info("Shared to {}", note.string());
    } else if (pictureWritten) {
      // Without its message the picture would be half a share, so it is removed.
      std::error_code ignored;
      std::filesystem::remove(picture, ignored);
    }
  }
  // Posted on failure too, so the caller hears of either outcome.
  MainThreadQueue::Post([result, completed = std::move(completed)] {
    if (completed) completed(result);
  });
}

}  // namespace engine
