/*
 * Reads sound files into interleaved floats and writes 16-bit FLAC through libsndfile. Both
 * readers go through one Open, which checks the header before sample memory is reserved. Failures
 * come back as an empty result or false with a text in `error`, and the owning handle closes the
 * file on every path.
 */
#include "engine/audio/SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine::SoundFile {

namespace {
struct Closer {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using FileHandle = std::unique_ptr<SNDFILE, Closer>;

// Huge files are not sounds of this game: refuse them before allocating.
constexpr sf_count_t kMaxFrames = sf_count_t(48000) * 60 * 10;

// Opens the file and checks its header.
FileHandle Open(const std::filesystem::path& path, SF_INFO& info, std::string& error) {
  FileHandle file(sf_open(path.string().c_str(), SFM_READ, &info));
  if (!file) {
    // There is no handle to ask after a failed open; a null argument makes libsndfile report that
    // last failure.
    error = sf_strerror(nullptr);
    return nullptr;
  }
  if (info.channels < 1 || info.channels > 2) {
    error = std::to_string(info.channels) + " channels (one or two are played)";
    return nullptr;
  }
  // The limit is 28,800,000 frames: ten minutes at 48000 Hz, but only five at 96000 Hz. It also
  // guarantees that the frame count fits the int ReadInfo casts it to.
  if (info.frames <= 0 || info.samplerate <= 0 || info.frames > kMaxFrames) {
    error = "no usable sound (" + std::to_string(info.frames) + " frames at " + std::to_string(info.samplerate) +
            " Hz)";
    return nullptr;
  }
  return file;
}
}  // namespace

std::optional<SoundInfo> ReadInfo(const std::filesystem::path& path, std::string& error) {
  // Zeroed because libsndfile expects a clear format field when it opens a file for reading.
  SF_INFO info{};
  if (!Open(path, info, error)) return std::nullopt;
  return SoundInfo{info.channels, info.samplerate, static_cast<int>(info.frames)};
}

std::optional<SoundData> Read(const std::filesystem::path& path, std::string& error) {
  SF_INFO info{};
  FileHandle file = Open(path, info, error);
  if (!file) return std::nullopt;
  SoundData data;
  data.channels = info.channels;
  data.sampleRate = info.samplerate;
  data.samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
  const sf_count_t read = sf_readf_float(file.get(), data.samples.data(), info.frames);
  if (read <= 0) {
    error = std::string("unreadable samples: ") + sf_strerror(file.get());
    return std::nullopt;
  }
  // Fewer frames may be decoded than the header promised; a short read keeps those that arrived
  // and cuts off the unfilled tail.
  data.samples.resize(static_cast<std::size_t>(read) * static_cast<std::size_t>(info.channels));
  return data;
}

bool WriteFlac(const std::filesystem::path& path, const std::vector<std::int16_t>& samples, int channels,
               int sampleRate, std::string& error) {
  // The remainder test refuses a partial frame, such as 5 samples in two channels.
  if (channels < 1 || channels > 2 || sampleRate <= 0 || samples.empty() ||
      samples.size() % static_cast<std::size_t>(channels)) {
    error = "a sound of " + std::to_string(samples.size()) + " samples in " + std::to_string(channels) +
            " channels at " + std::to_string(sampleRate) + " Hz cannot be written";
    return false;
  }
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  FileHandle file(sf_open(path.string().c_str(), SFM_WRITE, &info));
  if (!file) {
    error = sf_strerror(nullptr);
    return false;
  }
  const auto frames = static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels));
  if (sf_writef_short(file.get(), samples.data(), frames) != frames) {
    error = std::string("cannot write samples: ") + sf_strerror(file.get());
    return false;
  }
  return true;
}

std::int16_t ToPcm16(float sample) {
  // A NaN would pass through the clamp and has no integer to round to. Infinities also become
  // silence here, not full scale.
  if (!std::isfinite(sample)) return 0;
  // The scale is symmetric: 1 gives 32767 and -1 gives -32767, so -32768 is never produced.
  const float scaled = std::clamp(sample, -1.0f, 1.0f) * 32767.0f;
  return static_cast<std::int16_t>(std::lround(scaled));
}

}  // namespace engine::SoundFile
