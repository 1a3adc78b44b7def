/*
 * Writes a mail as an .eml file in the outbox and reports the outcome through the main thread's
 * queue. ComposeMail takes a free stem from the outbox, lets MailMessage build the text, and saves
 * it, all on the calling thread; only the completion is deferred.
 */
#include "engine/services/MailComposer.h"

#include <filesystem>

#include "engine/core/MainThreadQueue.h"
#include "engine/log/Log.h"
#include "engine/services/MailMessage.h"
#include "engine/storage/Files.h"

#include <chrono>
#include <ctime>

namespace engine {
namespace {

std::string MailDate() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char text[64];
  // The names are written out: the C locale's day and month names are the ones mail dates use.
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // tm_wday counts from Sunday and tm_mon from January, both from 0, so they index the tables
  // directly; tm_year counts from 1900. The fixed +0000 holds because the time was broken down as
  // UTC.
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[utc.tm_wday], utc.tm_mday,
                kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

}  // namespace

std::string_view ToString(MailResult result) { return result == MailResult::Saved ? "Saved" : "Failed"; }

bool MailComposer::CanSendMail() const {
  std::error_code error;
  std::filesystem::create_directories(outbox_.Folder(), error);
  // The folder is tested itself, because create_directories also returns false when it already
  // exists.
  return std::filesystem::is_directory(outbox_.Folder(), error);
}

void MailComposer::ComposeMail(std::string_view to, std::string_view subject, std::string_view body,
                               std::span<const std::uint8_t> attachmentPng, std::string_view attachmentName,
                               Completion completed) {
  // Stays Failed unless the file is written, so a missing folder, a refused address and a failed
  // write share one path to the completion.
  MailResult result = MailResult::Failed;
  MailMessage message{std::string(to), std::string(subject), std::string(body),
                      std::vector<std::uint8_t>(attachmentPng.begin(), attachmentPng.end()), std::string(attachmentName)};
  std::optional<std::filesystem::path> stem = outbox_.NewItemStem("mail");
  if (stem) {
    // Both parts are base64, which has no hyphen, so this boundary can never occur inside them.
    const std::string boundary = "corsavia-" + stem->filename().string();
    if (std::optional<std::string> eml = message.ToEml(boundary, MailDate())) {
      const auto file = std::filesystem::path(*stem).concat(".eml");
      if (Files::WriteAllText(file, *eml)) {
        result = MailResult::Saved;
        Log::Info("Mail saved to {}", file.string());
      }
    } else {
      Log::Error("Refused mail to \"{}\": the address has a line break", to);
    }
  }
  // Posted on success and failure alike; the lambda owns its captures because it runs after this
  // call's arguments may be gone.
  MainThreadQueue::Post([result, completed = std::move(completed)] {
    if (completed) completed(result);
  });
}

}  // namespace engine
