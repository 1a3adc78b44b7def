#pragma once
// A sound card through SDL2: frames mixed on the main thread are queued to the device, which plays them
// on its own thread. The queue is kept short: a block that would push it past `maxQueuedSeconds` is
// dropped (the game was stalled; catching up would only add delay).
#include "engine/audio/AudioDevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SdlAudioDevice final : public AudioDevice {
 public:
  static constexpr float kLatencySeconds = 0.05f;
  static constexpr float kMaxQueuedSeconds = 0.2f;

  // The default device, or nullptr with the reason in `error` (no driver, no card, ...).
  static std::unique_ptr<SdlAudioDevice> Open(int sampleRate, std::string& error);
  ~SdlAudioDevice() override;

  std::string name() const override { return name_; }
  int sampleRate() const override { return sampleRate_; }
  void Write(std::span<const float> frames) override;
  std::int64_t droppedFrames() const { return dropped_; }

 private:
  SdlAudioDevice(std::uint32_t device, int sampleRate, std::string name)
      : device_(device), sampleRate_(sampleRate), name_(std::move(name)) {}

  std::uint32_t device_;
  int sampleRate_;
  std::string name_;
  std::int64_t dropped_ = 0;
  std::vector<float> clipped_;
};

}  // namespace engine
