#pragma once
// Where mixed sound goes: a sound card (SdlAudioDevice) or nowhere (SilentAudioDevice). Frames are
// interleaved stereo floats at the device's sample rate.
#include <span>
#include <string>

namespace engine {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual std::string name() const = 0;
  virtual int sampleRate() const = 0;
  virtual void Write(std::span<const float> frames) = 0;
};

}  // namespace engine
