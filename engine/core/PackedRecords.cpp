/*
 * Turns records into base64 text and back. Packing writes a four-byte count, appends the zlib
 * stream and encodes both together; unpacking decodes, reads the count, checks it against the
 * limit, inflates, and accepts the result only if its size is exactly what the count promises.
 */
#include "engine/core/PackedRecords.h"

#include <zlib.h>

#include <cstring>

namespace engine {
namespace {
// A character's position is its six-bit value, from A at 0 to / at 63; decoding relies on the same
// order.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}  // namespace

std::string EncodeBase64(std::span<const unsigned char> bytes) {
  std::string text;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Missing bytes count as zero. A lone byte 0x41 gives 0x410000, whose top two six-bit parts
    // are both 16, so the text is "QQ==".
    const unsigned value = (unsigned(bytes[i]) << 16) | (i + 1 < bytes.size() ? unsigned(bytes[i + 1]) << 8 : 0) |
                           (i + 2 < bytes.size() ? unsigned(bytes[i + 2]) : 0);
    text.push_back(kAlphabet[(value >> 18) & 63]);
    text.push_back(kAlphabet[(value >> 12) & 63]);
    text.push_back(i + 1 < bytes.size() ? kAlphabet[(value >> 6) & 63] : '=');
    text.push_back(i + 2 < bytes.size() ? kAlphabet[value & 63] : '=');
  }
  return text;
}

std::optional<std::vector<unsigned char>> DecodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<unsigned char> bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    unsigned value = 0;
    int padding = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      // strchr also finds the terminating null of the alphabet, which is why a null character is
      // refused separately below.
      const char* found = c == '=' ? nullptr : std::strchr(kAlphabet, c);
      // Padding may fill only the last two places of the last group, and nothing else may follow
      // it: "QQ==" passes, "QQ=A" does not.
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        ++padding;
      } else if (found == nullptr || c == '\0' || padding > 0) {
        return std::nullopt;
      }
      value = (value << 6) | (found ? unsigned(found - kAlphabet) : 0);
    }
    bytes.push_back(static_cast<unsigned char>(value >> 16));
    if (padding < 2) bytes.push_back(static_cast<unsigned char>(value >> 8));
    if (padding < 1) bytes.push_back(static_cast<unsigned char>(value));
  }
  return bytes;
}

// The count is stored as given, without comparing it to the bytes; a mismatch only shows when
// UnpackRecords refuses the text.
std::string PackRecords(std::uint32_t count, std::span<const unsigned char> bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<unsigned char> packed(size + 4);
  // The count first, so that decoding knows how much to expect before inflating.
  for (int i = 0; i < 4; ++i) packed[i] = static_cast<unsigned char>(count >> (8 * i));
  // Recorded inputs and times are mostly noise to zlib: its fastest level packs them within 3 % of its
  // best, in half the time (a session's run record: 54.6 against 53.3 KB).
  if (compress2(packed.data() + 4, &size, bytes.data(), static_cast<uLong>(bytes.size()), Z_BEST_SPEED) != Z_OK) {
    return {};
  }
  // compress2 has replaced the upper bound in size with the real length, so this cuts off the
  // unused tail.
  packed.resize(size + 4);
  return EncodeBase64(packed);
}

std::optional<std::vector<unsigned char>> UnpackRecords(std::string_view text, std::size_t recordSize,
                                                        std::size_t maxCount) {
  std::optional<std::vector<unsigned char>> packed = DecodeBase64(text);
  if (!packed || packed->size() < 4) return std::nullopt;
  std::uint32_t count = 0;
  // Lowest byte first on any machine: 2C 01 00 00 reads as 300.
  for (int i = 0; i < 4; ++i) count |= std::uint32_t((*packed)[i]) << (8 * i);
  if (count > maxCount) return std::nullopt;
  std::vector<unsigned char> bytes(std::size_t(count) * recordSize);
  uLongf size = static_cast<uLongf>(bytes.size());
  const int inflated = uncompress(bytes.data(), &size, packed->data() + 4, static_cast<uLong>(packed->size() - 4));
  // Data longer than the buffer makes uncompress fail, and shorter data is caught by the size
  // check: 300 records of 8 bytes must inflate to exactly 2400.
  if (inflated != Z_OK || size != bytes.size()) return std::nullopt;
  return bytes;
}

}  // namespace engine
