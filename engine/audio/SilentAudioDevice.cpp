/*
 * Keeps figures instead of playing: each block replaces the previous copy and peak, while the
 * frame count adds up.
 */
#include "engine/audio/SilentAudioDevice.h"

#include <cmath>

namespace engine {

void SilentAudioDevice::Write(std::span<const float> frames) {
  framesWritten_ += static_cast<std::int64_t>(frames.size() / 2);
  lastBlock_.assign(frames.begin(), frames.end());
  lastPeak_ = 0.0f;
  for (float s : frames) lastPeak_ = std::max(lastPeak_, std::fabs(s));
}

}  // namespace engine
