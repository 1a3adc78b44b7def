/*
 * Builds the text of a multipart mail and holds the base64 encoder it relies on. ToEml writes the
 * headers, then the text part, then the picture if there is one, each part opened by the boundary.
 * Subject and file name pass through helpers that keep control characters out of the header lines.
 */
#include "engine/services/MailMessage.h"

#include <algorithm>

namespace engine {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Mail lines stay well under the 998-character limit.
std::string WrappedBase64(std::string_view bytes) {
  const std::string encoded = Base64(bytes);
  std::string wrapped;
  // Each piece gets its own CRLF, the last one too: 100 characters become lines of 76 and 24.
  // Empty input gives no line at all.
  for (size_t i = 0; i < encoded.size(); i += 76) wrapped += encoded.substr(i, 76) + "\r\n";
  return wrapped;
}

// A header value that is plain printable ASCII is written as it is, anything else as an encoded word.
std::string HeaderText(std::string_view text) {
  // A line break counts as not plain, so a subject containing one is encoded and cannot start a
  // new header.
  const bool plain = std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= 0x20 && c < 0x7f; });
  if (plain) return std::string(text);
  return "=?UTF-8?B?" + Base64(text) + "?=";
}

// A file name for the attachment header: no quotes, slashes or control characters.
std::string SafeFileName(std::string_view name) {
  std::string safe;
  // Read as unsigned so that UTF-8 bytes from 0x80 up are not taken for control characters; they
  // pass unchanged.
  for (unsigned char c : name) {
    safe += (c < 0x20 || c == 0x7f || c == '"' || c == '\\' || c == '/') ? '_' : static_cast<char>(c);
  }
  if (safe.empty()) safe = "attachment.png";
  return safe;
}

}  // namespace

std::string Base64(std::string_view bytes) {
  std::string out;
  // Rounds up to whole groups of four: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned value = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(value >> 18) & 63];
    out += kAlphabet[(value >> 12) & 63];
    out += kAlphabet[(value >> 6) & 63];
    out += kAlphabet[value & 63];
  }
  // One or two bytes are left over; the missing bits are zero and '=' fills the group: "M" gives
  // "TQ==", "Ma" gives "TWE=".
  if (i < bytes.size()) {
    unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(value >> 18) & 63];
    out += kAlphabet[(value >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(value >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> MailMessage::ToEml(std::string_view boundary, std::string_view date) const {
  if (to.find_first_of("\r\n") != std::string::npos) return std::nullopt;
  std::string eml;
  eml += "To: " + to + "\r\n";
  eml += "Subject: " + HeaderText(subject) + "\r\n";
  eml += "Date: " + std::string(date) + "\r\n";
  eml += "MIME-Version: 1.0\r\n";
  eml += "Content-Type: multipart/mixed; boundary=\"" + std::string(boundary) + "\"\r\n";
  // The empty line ends the mail's headers; the parts follow.
  eml += "\r\n";
  eml += "--" + std::string(boundary) + "\r\n";
  eml += "Content-Type: text/plain; charset=UTF-8\r\n";
  eml += "Content-Transfer-Encoding: base64\r\n\r\n";
  eml += WrappedBase64(body);
  if (!attachmentPng.empty()) {
    const std::string name = SafeFileName(attachmentName);
    eml += "--" + std::string(boundary) + "\r\n";
    eml += "Content-Type: image/png; name=\"" + name + "\"\r\n";
    eml += "Content-Transfer-Encoding: base64\r\n";
    eml += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n";
    eml += WrappedBase64(std::string_view(reinterpret_cast<const char*>(attachmentPng.data()), attachmentPng.size()));
  }
  // The two trailing hyphens mark the end of the last part.
  eml += "--" + std::string(boundary) + "--\r\n";
  return eml;
}

}  // namespace engine
