/*
 * Keeps the playback state that the mixer reads: one optional main voice with a pause flag, and a
 * list of one-shots. Play and PlayOneShot only create voices at position 0; no sound is made here.
 * Each source enters a shared registry when constructed and leaves it when destroyed, and
 * disabling it drops all its voices.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<AudioSource*>& Registry() {
  static std::vector<AudioSource*> sources;
  return sources;
}
}  // namespace

const std::vector<AudioSource*>& AudioSource::All() { return Registry(); }

AudioSource::AudioSource() { Registry().push_back(this); }

AudioSource::~AudioSource() { std::erase(Registry(), this); }

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning("Audio: {} cannot play while disabled or inactive", gameObject() ? gameObject()->name() : "a source");
    return;
  }
  paused_ = false;
  if (!clip) {
    main_.reset();
    return;
  }
  // The voice holds its own reference, so assigning another clip later does not change what is
  // playing until the next Play. One-shots go on undisturbed.
  main_ = AudioVoice{clip, 0.0, 1.0f};
}

void AudioSource::Stop() {
  main_.reset();
  paused_ = false;
  oneShots_.clear();
}

void AudioSource::Pause() {
  if (main_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!isActiveAndEnabled()) {
    Log::Warning("Audio: {} cannot play while disabled or inactive", gameObject() ? gameObject()->name() : "a source");
    return;
  }
  if (!oneShot) {
    Log::Error("Audio: {} was given no clip to play", gameObject() ? gameObject()->name() : "a source");
    return;
  }
  oneShots_.push_back(AudioVoice{std::move(oneShot), 0.0, std::max(0.0f, volumeScale)});
}

// The pause flag covers the main clip only, so a paused source with a one-shot left still counts
// as playing.
bool AudioSource::isPlaying() const { return (main_ && !paused_) || !oneShots_.empty(); }

std::vector<const AudioClip*> AudioSource::playingOneShots() const {
  std::vector<const AudioClip*> clips;
  for (const AudioVoice& voice : oneShots_) clips.push_back(voice.clip.get());
  return clips;
}

float AudioSource::time() const {
  if (!main_ || !main_->clip) return 0.0f;
  // Positions count samples per channel: 24000 at 48000 Hz is 0.5 s.
  return static_cast<float>(main_->position / main_->clip->frequency());
}

void AudioSource::SetTime(float seconds) {
  if (!main_ || !main_->clip) return;
  const AudioClip& playing = *main_->clip;
  // The last valid sample, 47999 for a clip of 48000; an empty clip gives 0.
  const double last = std::max(0.0, double(playing.samplesPerChannel()) - 1.0);
  main_->position = std::clamp(double(seconds) * playing.frequency(), 0.0, last);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
