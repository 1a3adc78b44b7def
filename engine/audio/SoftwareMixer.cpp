#include "engine/audio/SoftwareMixer.h"

#include "engine/audio/AudioSource.h"
#include "engine/math/Mathf.h"

#include <algorithm>

namespace engine {

void SoftwareMixer::Mix(std::span<float> out, const ListenerState& listener) {
  std::fill(out.begin(), out.end(), 0.0f);
  const int frames = static_cast<int>(out.size()) / kChannels;
  if (frames == 0) return;
  for (AudioSource* source : AudioSource::All()) {
    if (!source->isActiveAndEnabled()) continue;
    if (listener.paused && !source->ignoreListenerPause) continue;
    float gain = source->mute ? 0.0f : Mathf::Clamp01(source->volume);
    if (source->outputAudioMixerGroup) gain *= source->outputAudioMixerGroup->EffectiveGain();
    if (!source->ignoreListenerVolume) gain *= Mathf::Clamp01(listener.volume);

    auto play = [&](AudioVoice& voice, float scale, bool loop) {
      const float g = gain * scale;
      return g > 0.0f ? voice.Render(out.data(), frames, sampleRate_, g, loop) : voice.Skip(frames, sampleRate_, loop);
    };
    if (source->main_ && !source->paused_ && !play(*source->main_, 1.0f, source->loop)) source->main_.reset();
    std::erase_if(source->oneShots_, [&](AudioVoice& v) { return !play(v, v.volumeScale, false); });
  }
}

}  // namespace engine
