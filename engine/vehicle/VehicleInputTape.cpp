#include "engine/vehicle/VehicleInputTape.h"

#include <zlib.h>

#include <bit>
#include <cstring>

namespace engine {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(const std::vector<unsigned char>& bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const unsigned value = (unsigned(bytes[i]) << 16) | (i + 1 < bytes.size() ? unsigned(bytes[i + 1]) << 8 : 0) |
                           (i + 2 < bytes.size() ? unsigned(bytes[i + 2]) : 0);
    text.push_back(kAlphabet[(value >> 18) & 63]);
    text.push_back(kAlphabet[(value >> 12) & 63]);
    text.push_back(i + 1 < bytes.size() ? kAlphabet[(value >> 6) & 63] : '=');
    text.push_back(i + 2 < bytes.size() ? kAlphabet[value & 63] : '=');
  }
  return text;
}

std::optional<std::vector<unsigned char>> FromBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<unsigned char> bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    unsigned value = 0;
    int padding = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      const char* found = c == '=' ? nullptr : std::strchr(kAlphabet, c);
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

void PutFloat(std::vector<unsigned char>& bytes, float value) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<unsigned char>(bits >> shift));
}

float GetFloat(const unsigned char* bytes) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= std::uint32_t(bytes[i]) << (8 * i);
  return std::bit_cast<float>(bits);
}

}  // namespace

void VehicleInputTape::Pass(float& throttle, float& brake, float& steer) {
  if (!playing_) {
    steps_.push_back({throttle, brake, steer});
    return;
  }
  if (position_ < steps_.size()) {
    const VehicleInputs& step = steps_[position_];
    throttle = step.throttle;
    brake = step.brake;
    steer = step.steer;
  } else {
    throttle = 0;
    brake = 1;
    steer = 0;
  }
  ++position_;
}

std::string VehicleInputTape::Encode() const {
  std::vector<unsigned char> raw;
  raw.reserve(steps_.size() * 12);
  for (const VehicleInputs& step : steps_) {
    PutFloat(raw, step.throttle);
    PutFloat(raw, step.brake);
    PutFloat(raw, step.steer);
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<unsigned char> packed(size + 4);
  // The step count first, so that decoding knows how much to expect before inflating.
  const std::uint32_t count = static_cast<std::uint32_t>(steps_.size());
  for (int i = 0; i < 4; ++i) packed[i] = static_cast<unsigned char>(count >> (8 * i));
  if (compress2(packed.data() + 4, &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK) return {};
  packed.resize(size + 4);
  return Base64(packed);
}

std::optional<std::vector<VehicleInputs>> VehicleInputTape::Decode(std::string_view text, std::size_t maxSteps) {
  std::optional<std::vector<unsigned char>> packed = FromBase64(text);
  if (!packed || packed->size() < 4) return std::nullopt;
  std::uint32_t count = 0;
  for (int i = 0; i < 4; ++i) count |= std::uint32_t((*packed)[i]) << (8 * i);
  if (count > maxSteps) return std::nullopt;
  std::vector<unsigned char> raw(std::size_t(count) * 12);
  uLongf size = static_cast<uLongf>(raw.size());
  const int inflated = uncompress(raw.data(), &size, packed->data() + 4, static_cast<uLong>(packed->size() - 4));
  if (inflated != Z_OK || size != raw.size()) return std::nullopt;
  std::vector<VehicleInputs> steps(count);
  for (std::size_t i = 0; i < count; ++i) {
    steps[i] = {GetFloat(&raw[i * 12]), GetFloat(&raw[i * 12 + 4]), GetFloat(&raw[i * 12 + 8])};
  }
  return steps;
}

}  // namespace engine
