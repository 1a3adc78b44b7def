#pragma once
// The output of a machine without sound (headless runs, CI): it takes every frame the mixer makes, so
// playback moves on exactly as with a sound card, and keeps the figures a test can check.
#include "engine/audio/AudioDevice.h"

#include <cstdint>
#include <vector>

namespace engine {

class SilentAudioDevice final : public AudioDevice {
 public:
  explicit SilentAudioDevice(int sampleRate = 48000) : sampleRate_(sampleRate) {}

  std::string name() const override { return "silent"; }
  int sampleRate() const override { return sampleRate_; }
  void Write(std::span<const float> frames) override;

  std::int64_t framesWritten() const { return framesWritten_; }
  // The largest absolute sample of the last block written.
  float lastPeak() const { return lastPeak_; }
  // The last block written.
  const std::vector<float>& lastBlock() const { return lastBlock_; }

 private:
  int sampleRate_;
  std::int64_t framesWritten_ = 0;
  float lastPeak_ = 0.0f;
  std::vector<float> lastBlock_;
};

}  // namespace engine
