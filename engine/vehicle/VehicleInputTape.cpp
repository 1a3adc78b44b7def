/*
 * Records a car's inputs step by step, or feeds recorded ones back through the same call. Playback
 * overwrites the caller's values in place, so whatever reads them afterwards sees the tape. Encode
 * and Decode share a fixed layout of 12 bytes a step: throttle, brake, steer.
 */
#include "engine/vehicle/VehicleInputTape.h"

#include "engine/core/PackedRecords.h"

#include <bit>
#include <cstring>

namespace engine {
namespace {

void PutFloat(std::vector<unsigned char>& bytes, float value) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  // Lowest byte first, whatever the machine's own byte order: 1.0f has the bits 0x3F800000 and is
  // stored as 00 00 80 3F. GetFloat must mirror this.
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
  // Counts on past the end, so the position can exceed the number of steps.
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
  return PackRecords(static_cast<std::uint32_t>(steps_.size()), raw);
}

std::optional<std::vector<VehicleInputs>> VehicleInputTape::Decode(std::string_view text, std::size_t maxSteps) {
  std::optional<std::vector<unsigned char>> raw = UnpackRecords(text, 12, maxSteps);
  if (!raw) return std::nullopt;
  std::vector<VehicleInputs> steps(raw->size() / 12);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    steps[i] = {GetFloat(&(*raw)[i * 12]), GetFloat(&(*raw)[i * 12 + 4]), GetFloat(&(*raw)[i * 12 + 8])};
  }
  return steps;
}

}  // namespace engine
