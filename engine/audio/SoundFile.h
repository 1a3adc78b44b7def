#pragma once
// Sound files through libsndfile: reading any format it knows (FLAC, WAV, Ogg Vorbis, ...) into float
// samples, and writing 16-bit FLAC, the format the game's sounds are committed in (lossless, so a
// sound rebuilt from its source can be compared sample for sample; and the same samples always make
// the same bytes).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct SoundData {
  std::vector<float> samples;  // interleaved when there are two channels
  int channels = 1;
  int sampleRate = 0;
  int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
};

struct SoundInfo {
  int channels = 1;
  int sampleRate = 0;
  int frames = 0;
};

namespace SoundFile {

// The file's header only, checked as Read checks it; nullopt with the reason in `error`.
std::optional<SoundInfo> ReadInfo(const std::filesystem::path& path, std::string& error);

// The whole file; nullopt with the reason in `error` for a missing, unreadable or empty file, or one
// of more than two channels.
std::optional<SoundData> Read(const std::filesystem::path& path, std::string& error);

// 16-bit samples, interleaved for two channels. false with the reason in `error`.
bool WriteFlac(const std::filesystem::path& path, const std::vector<std::int16_t>& samples, int channels,
               int sampleRate, std::string& error);

// The 16-bit sample a float in -1 .. 1 is stored as (clipped, rounded to nearest).
std::int16_t ToPcm16(float sample);

}  // namespace SoundFile

}  // namespace engine
