#include "engine/audio/SoftwareMixer.h"

#include "engine/audio/AudioSource.h"
#include "engine/math/Mathf.h"

#include <algorithm>

namespace engine {

namespace {
constexpr float kMinPitch = 0.05f;
constexpr float kMaxPitch = 4.0f;

bool Heard(const AudioSource& source, const ListenerState& listener) {
  if (!source.isActiveAndEnabled()) return false;
  return !(listener.paused && !source.ignoreListenerPause);
}
}  // namespace

void SoftwareMixer::Mix(std::span<float> out, const ListenerState& listener) {
  std::fill(out.begin(), out.end(), 0.0f);
  Run(out.data(), static_cast<int>(out.size()) / kChannels, listener);
}

void SoftwareMixer::Advance(int frames, const ListenerState& listener) { Run(nullptr, frames, listener); }

// Without `out`, every voice is skipped instead of rendered.
void SoftwareMixer::Run(float* out, int frames, const ListenerState& listener) {
  if (frames <= 0) return;
  ++block_;
  const auto& sources = AudioSource::All();
  // Ducking first: which groups carry a sound in this block, then every group's duck level moved on.
  for (AudioSource* source : sources) {
    if (!source->outputAudioMixerGroup || !Heard(*source, listener)) continue;
    if (source->mute || !(source->volume > 0.0f) || !source->isPlaying()) continue;
    if (!(source->outputAudioMixerGroup->EffectiveGain() > 0.0f)) continue;  // its group is silenced
    source->outputAudioMixerGroup->MarkSounding(block_);
  }
  const float seconds = float(frames) / float(sampleRate_);
  for (AudioSource* source : sources) {
    if (source->outputAudioMixerGroup) source->outputAudioMixerGroup->AdvanceDucking(block_, seconds);
  }

  for (AudioSource* source : sources) {
    if (!Heard(*source, listener)) continue;
    // Without an output every voice only moves on, whatever its gain: the decibels are not converted.
    float gain = 0.0f;
    if (out) {
      gain = source->mute ? 0.0f : Mathf::Clamp01(source->volume);
      if (source->outputAudioMixerGroup) gain *= source->outputAudioMixerGroup->EffectiveGain();
      if (!source->ignoreListenerVolume) gain *= Mathf::Clamp01(listener.volume);
    }
    const float pitch = Mathf::IsFinite(source->pitch) ? Mathf::Clamp(source->pitch, kMinPitch, kMaxPitch) : 1.0f;

    auto play = [&](AudioVoice& voice, float scale, bool loop) {
      const float g = gain * scale;
      // A voice fading out ends its ramp at silence before it is skipped.
      if (out && (g > 0.0f || voice.lastGain > 0.0f)) return voice.Render(out, frames, sampleRate_, g, loop, pitch);
      return voice.Skip(frames, sampleRate_, loop, pitch);
    };
    if (source->main_ && !source->paused_ && !play(*source->main_, 1.0f, source->loop)) source->main_.reset();
    std::erase_if(source->oneShots_, [&](AudioVoice& v) { return !play(v, v.volumeScale, false); });
  }
}

}  // namespace engine
