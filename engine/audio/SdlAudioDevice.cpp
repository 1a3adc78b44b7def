#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace engine {

namespace {
// Where sound can go from here: a card of this machine or a sound server's socket.
bool SoundOutputReachable() {
  if (std::filesystem::exists("/dev/snd")) return true;
  const char* server = SDL_getenv("PULSE_SERVER");
  if (server && *server) return true;
  const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  const std::filesystem::path dir(runtime);
  return std::filesystem::exists(dir / "pulse" / "native") || std::filesystem::exists(dir / "pipewire-0");
}

// A machine with neither (a container, CI, Xvfb) gets SDL's dummy driver, which takes the sound and
// plays it nowhere: probing the real drivers there only fails, and their libraries print pages of
// errors (and leak) while they do. A driver chosen by hand (SDL_AUDIODRIVER) is always kept.
void UseDummyDriverWithoutOutput() {
  const char* chosen = SDL_getenv("SDL_AUDIODRIVER");
  if ((chosen && *chosen) || SoundOutputReachable()) return;
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
}
}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(int sampleRate, std::string& error) {
  UseDummyDriverWithoutOutput();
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
