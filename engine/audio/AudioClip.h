#pragma once
// Sound data: float samples, interleaved when there are two channels, at the clip's own sample rate
// (the mixer resamples). Clips are shared by the sources that play them.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  // A WAV file (PCM 8/16/24/32-bit, float, mono or stereo; more channels are mixed down to two).
  // nullptr, with a logged error, when the file is missing or not a WAV file.
  static std::shared_ptr<AudioClip> LoadWav(const std::string& path);
  // Any sound file libsndfile reads (FLAC, WAV, Ogg Vorbis, ...), named after its stem. nullptr, with a
  // logged error, when its header cannot be read. Only the header is read here: the samples are decoded
  // when they are first mixed, so a run that mixes nothing (headless) never decodes its music. Samples
  // that turn out unreadable then are logged and play as silence of the header's length.
  static std::shared_ptr<AudioClip> Load(const std::string& path);
  // A mono sine tone. nullptr, with a logged error, for a non-positive frequency, length or rate.
  static std::shared_ptr<AudioClip> Tone(std::string name, float frequency, float seconds, float amplitude = 1.0f,
                                         int sampleRate = 48000);
  // Samples made elsewhere; nullptr (logged) when the count does not fit the channels.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> interleaved, int channels,
                                                int sampleRate);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return sampleRate_; }  // samples per second per channel
  int samplesPerChannel() const { return frames_; }
  float length() const { return float(samplesPerChannel()) / float(sampleRate_); }  // seconds
  // samplesPerChannel() x channels() samples, interleaved; a loaded clip decodes them on the first call.
  const std::vector<float>& samples() const;

 private:
  AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate)
      : name_(std::move(name)), samples_(std::move(samples)), channels_(channels), sampleRate_(sampleRate),
        frames_(static_cast<int>(samples_.size()) / channels_) {}
  AudioClip(std::string name, std::string path, int channels, int sampleRate, int frames)
      : name_(std::move(name)), path_(std::move(path)), channels_(channels), sampleRate_(sampleRate), frames_(frames) {}
  void Decode() const;

  std::string name_;
  std::string path_;  // a loaded clip's file, decoded on first use
  mutable std::once_flag decoded_;
  mutable std::vector<float> samples_;
  int channels_;
  int sampleRate_;
  int frames_;
};

}  // namespace engine
