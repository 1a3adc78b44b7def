#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(int sampleRate, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts our format to the card's.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  auto opened = std::unique_ptr<SdlAudioDevice>(
      new SdlAudioDevice(device, sampleRate, std::string("SDL ") + (driver ? driver : "audio")));
  // A little silence first, so that the first frames do not starve the card.
  std::vector<float> silence(static_cast<std::size_t>(kLatencySeconds * sampleRate) * 2, 0.0f);
  SDL_QueueAudio(device, silence.data(), static_cast<Uint32>(silence.size() * sizeof(float)));
  SDL_PauseAudioDevice(device, 0);
  return opened;
}

SdlAudioDevice::~SdlAudioDevice() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Write(std::span<const float> frames) {
  const auto bytes = static_cast<Uint32>(frames.size() * sizeof(float));
  const auto limit = static_cast<Uint32>(kMaxQueuedSeconds * sampleRate_) * 2u * sizeof(float);
  if (SDL_GetQueuedAudioSize(device_) + bytes > limit) {
    dropped_ += static_cast<std::int64_t>(frames.size() / 2);
    return;
  }
  // The mix may exceed full scale when many sounds add up; the card gets it clipped.
  clipped_.resize(frames.size());
  std::transform(frames.begin(), frames.end(), clipped_.begin(), [](float s) { return std::clamp(s, -1.0f, 1.0f); });
  SDL_QueueAudio(device_, clipped_.data(), bytes);
}

}  // namespace engine
