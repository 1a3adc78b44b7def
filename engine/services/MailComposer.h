#pragma once
// The mail composer, desktop form: the mail is written to the outbox as <stem>.eml, ready to open in a
// mail program, and the result is reported on the main thread.
#include "engine/services/Outbox.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

enum class MailResult { Saved, Failed };
std::string_view ToString(MailResult result);

class MailComposer {
 public:
  using Completion = std::function<void(MailResult result)>;

  explicit MailComposer(Outbox outbox) : outbox_(std::move(outbox)) {}

  // Whether a mail can be left at all: the outbox folder exists or can be made.
  bool CanSendMail() const;

  // An empty picture sends no attachment.
  void ComposeMail(std::string_view to, std::string_view subject, std::string_view body,
                   std::span<const std::uint8_t> attachmentPng, std::string_view attachmentName, Completion completed);

 private:
  Outbox outbox_;
};

}  // namespace engine
