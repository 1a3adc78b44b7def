#pragma once
// Fixed-size records (a recording's steps or frames) as text that travels in JSON: the record count,
// then the records compressed, all in base64. Decoding checks the count against a limit before
// inflating, so a hostile text cannot ask for a huge buffer.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::string EncodeBase64(std::span<const unsigned char> bytes);
// Nothing when the text is not base64 (padding only at the end).
std::optional<std::vector<unsigned char>> DecodeBase64(std::string_view text);

// `bytes` holds `count` records of equal size; empty text when compressing fails.
std::string PackRecords(std::uint32_t count, std::span<const unsigned char> bytes);
// The records' bytes (count * recordSize of them); nothing when the text is not such a packing or
// holds more than `maxCount` records.
std::optional<std::vector<unsigned char>> UnpackRecords(std::string_view text, std::size_t recordSize,
                                                        std::size_t maxCount);

}  // namespace engine
