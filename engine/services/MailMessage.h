#pragma once
// A mail as an Internet message (.eml): headers, a UTF-8 text part and an optional PNG attachment,
// both base64-encoded so that any text and any bytes travel unchanged.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct MailMessage {
  std::string to;
  std::string subject;
  std::string body;
  std::vector<std::uint8_t> attachmentPng;  // empty: no attachment
  std::string attachmentName;

  // The message text with CRLF line ends; nothing when the recipient could smuggle in a header
  // (a line break in it).
  std::optional<std::string> ToEml(std::string_view boundary, std::string_view date) const;
};

std::string Base64(std::string_view bytes);

}  // namespace engine
