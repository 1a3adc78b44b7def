/*
 * Records or replays the time and scale of each frame and converts a tape to and from text. Begin
 * notes or restores the clocks, then Pass runs once per frame in order. Encode and Decode share
 * one layout: two records for the start, then one per frame.
 */
#include "engine/core/FrameTimeTape.h"

#include "engine/core/PackedRecords.h"
#include "engine/core/Time.h"

#include <bit>
#include <cmath>

namespace engine {
namespace {

// The start is stored as the first record, so the whole tape is one packing of equal records.
constexpr std::size_t kRecordSize = 8 + 4 + 4;
constexpr double kLongestFrame = 60.0;
constexpr float kLargestTimeScale = 100.0f;

// Writes the lowest byte first by shifting, so the layout does not depend on the machine's byte
// order: 0x0102 in two bytes becomes 02 01. Get must mirror it.
void Put(std::vector<unsigned char>& bytes, std::uint64_t bits, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<unsigned char>(bits >> (8 * i)));
}

std::uint64_t Get(const unsigned char* bytes, int size) {
  std::uint64_t bits = 0;
  for (int i = 0; i < size; ++i) bits |= std::uint64_t(bytes[i]) << (8 * i);
  return bits;
}

void PutRecord(std::vector<unsigned char>& bytes, double wide, float a, float b) {
  Put(bytes, std::bit_cast<std::uint64_t>(wide), 8);
  Put(bytes, std::bit_cast<std::uint32_t>(a), 4);
  Put(bytes, std::bit_cast<std::uint32_t>(b), 4);
}

}  // namespace

void FrameTimeTape::Begin(TimeState& time) {
  if (!playing_) {
    start_ = {time.time - time.fixedTime, time.deltaTime, time.unscaledDeltaTime, time.smoothDeltaTime};
    frames_.clear();
    return;
  }
  // Only the lag is restored, not time.time: at time 10.0 with a lag of 0.25, fixedTime becomes
  // 9.75.
  time.fixedTime = time.time - start_.fixedLag;
  time.deltaTime = start_.deltaTime;
  time.unscaledDeltaTime = start_.unscaledDeltaTime;
  time.smoothDeltaTime = start_.smoothDeltaTime;
  position_ = 0;
}

void FrameTimeTape::Pass(double& seconds, float& timeScale) {
  if (!playing_) {
    frames_.push_back({seconds, timeScale});
    return;
  }
  if (position_ < frames_.size()) {
    seconds = frames_[position_].seconds;
    timeScale = frames_[position_].timeScale;
  }
  // Counts on past the end, so Position() can exceed the number of frames.
  ++position_;
}

std::string FrameTimeTape::Encode() const {
  std::vector<unsigned char> raw;
  raw.reserve((frames_.size() + 2) * kRecordSize);
  PutRecord(raw, start_.fixedLag, start_.deltaTime, start_.unscaledDeltaTime);
  // The second start record has one value; zeros fill it to the common size. Three frames thus
  // make five records, 80 bytes before packing.
  PutRecord(raw, 0.0, start_.smoothDeltaTime, 0.0f);
  for (const Frame& frame : frames_) PutRecord(raw, frame.seconds, frame.timeScale, 0.0f);
  return PackRecords(static_cast<std::uint32_t>(frames_.size() + 2), raw);
}

std::optional<FrameTimeTape> FrameTimeTape::Decode(std::string_view text, std::size_t maxFrames) {
  std::optional<std::vector<unsigned char>> raw = UnpackRecords(text, kRecordSize, maxFrames + 2);
  // Both start records must be present; a tape with no frames is accepted.
  if (!raw || raw->size() < 2 * kRecordSize) return std::nullopt;
  const auto wide = [&](std::size_t record) { return std::bit_cast<double>(Get(&(*raw)[record * kRecordSize], 8)); };
  const auto narrow = [&](std::size_t record, int which) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(Get(&(*raw)[record * kRecordSize + 8 + 4 * which], 4)));
  };
  Start start{wide(0), narrow(0, 0), narrow(0, 1), narrow(1, 0)};
  const std::size_t count = raw->size() / kRecordSize - 2;
  std::vector<Frame> frames(count);
  for (std::size_t i = 0; i < count; ++i) {
    // The range tests below are negated so that NaN, which fails every comparison, is refused.
    frames[i] = {wide(i + 2), narrow(i + 2, 0)};
    // No game loop records time running backwards, or so much of it in one frame that the replay
    // would run physics steps without end.
    if (!(frames[i].seconds >= 0 && frames[i].seconds <= kLongestFrame) ||
        !(frames[i].timeScale >= 0 && frames[i].timeScale <= kLargestTimeScale)) {
      return std::nullopt;
    }
  }
  if (!(start.fixedLag >= 0 && start.fixedLag <= kLongestFrame) || !std::isfinite(start.deltaTime) ||
      !std::isfinite(start.unscaledDeltaTime) || !std::isfinite(start.smoothDeltaTime)) {
    return std::nullopt;
  }
  return Playing(start, std::move(frames));
}

}  // namespace engine
