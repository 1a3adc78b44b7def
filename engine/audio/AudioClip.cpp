/*
 * Builds clips in two ways. LoadWav, Tone and FromSamples hold their floats from construction,
 * while Load keeps only the path and the header's channels, rate and frame count. For a clip from
 * Load, the first samples() call runs Decode, which fits whatever it reads to that frame count.
 * Each factory logs its failure and returns nullptr.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/SoundFile.h"
#include "engine/log/Log.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>

namespace engine {

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &buffer, &length)) {
    Log::Error("Audio: cannot load \"{}\": {}", path, SDL_GetError());
    return nullptr;
  }
  const int channels = spec.channels >= 2 ? 2 : 1;
  SDL_AudioCVT cvt;
  // The rate is the same on both sides, so only the sample format and channel count change. The
  // result is negative on failure and 0 when the data already has the wanted form.
  const int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS,
                                      static_cast<Uint8>(channels), spec.freq);
  if (built < 0) {
    Log::Error("Audio: cannot convert \"{}\": {}", path, SDL_GetError());
    SDL_FreeWAV(buffer);
    return nullptr;
  }
  // SDL converts in place, so the buffer needs room for the largest intermediate stage, len_mult
  // times the input. 1000 frames of 16-bit stereo are 4000 bytes in and 8000 bytes, or 2000
  // floats, out.
  std::vector<Uint8> bytes(static_cast<std::size_t>(length) * static_cast<std::size_t>(built ? cvt.len_mult : 1));
  std::memcpy(bytes.data(), buffer, length);
  SDL_FreeWAV(buffer);
  std::size_t converted = length;
  if (built) {
    cvt.buf = bytes.data();
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) < 0) {
      Log::Error("Audio: cannot convert \"{}\": {}", path, SDL_GetError());
      return nullptr;
    }
    converted = static_cast<std::size_t>(cvt.len_cvt);
  }
  std::vector<float> samples(converted / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  // Drops a trailing partial frame: 7 floats in stereo become 6.
  samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
  return std::shared_ptr<AudioClip>(
      new AudioClip(std::filesystem::path(path).stem().string(), std::move(samples), channels, spec.freq));
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
  std::string error;
  const std::optional<SoundInfo> info = SoundFile::ReadInfo(path, error);
  if (!info) {
    Log::Error("Audio: cannot load \"{}\": {}", path, error);
    return nullptr;
  }
  return std::shared_ptr<AudioClip>(
      new AudioClip(std::filesystem::path(path).stem().string(), path, info->channels, info->sampleRate, info->frames));
}

const std::vector<float>& AudioClip::samples() const {
  // Clips made from samples have an empty path and skip this. call_once lets concurrent first
  // callers wait for a single decode.
  if (!path_.empty()) std::call_once(decoded_, [this] { Decode(); });
  return samples_;
}

void AudioClip::Decode() const {
  std::string error;
  std::optional<SoundData> data = SoundFile::Read(path_, error);
  if (!data) {
    Log::Error("Audio: cannot decode \"{}\": {}; it plays as silence", path_, error);
  } else if (data->channels != channels_ || data->frames() != frames_) {
    Log::Error("Audio: \"{}\" holds {} of its {} frames; the rest plays as silence", path_, data->frames(), frames_);
  }
  // Data with another channel count is dropped, since its interleaving would not match; the resize
  // then fills the whole clip with zeros. A stereo clip of 48000 frames that yields 40000 gets
  // 16000 zero floats at its end.
  if (data && data->channels == channels_) samples_ = std::move(data->samples);
  // Exactly the length the clip has had since it was loaded: playback positions were counted on it.
  samples_.resize(static_cast<std::size_t>(frames_) * static_cast<std::size_t>(channels_), 0.0f);
}

std::shared_ptr<AudioClip> AudioClip::Tone(std::string name, float frequency, float seconds, float amplitude,
                                           int sampleRate) {
  // The comparisons are negated so that NaN is refused as well.
  if (!(frequency > 0.0f) || !(seconds > 0.0f) || sampleRate <= 0) {
    Log::Error("Audio: tone \"{}\" of {} Hz for {} s at {} Hz cannot be made", name, frequency, seconds, sampleRate);
    return nullptr;
  }
  const auto count = static_cast<std::size_t>(std::lround(double(seconds) * sampleRate));
  std::vector<float> samples(count);
  // The phase comes from the index in double, so no error builds up over a long tone. At 480 Hz
  // and 48000 samples per second a cycle takes 100 samples, with its peak at sample 25.
  for (std::size_t i = 0; i < count; ++i)
    samples[i] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency * double(i) / sampleRate));
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(samples), 1, sampleRate));
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> interleaved, int channels,
                                                  int sampleRate) {
  // The channel test comes first and keeps the modulo from dividing by zero. An empty vector
  // passes and gives a clip of no frames.
  if ((channels != 1 && channels != 2) || sampleRate <= 0 || interleaved.size() % static_cast<std::size_t>(channels)) {
    Log::Error("Audio: clip \"{}\" of {} samples, {} channels at {} Hz cannot be made", name, interleaved.size(),
               channels, sampleRate);
    return nullptr;
  }
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(interleaved), channels, sampleRate));
}

}  // namespace engine
