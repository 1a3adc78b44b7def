#include "engine/audio/AudioVoice.h"

#include <cmath>

namespace engine {

bool AudioVoice::Render(float* out, int frames, int outputRate, float gain, bool loop) {
  if (!clip || clip->samplesPerChannel() == 0) return false;
  const int count = clip->samplesPerChannel();
  const int channels = clip->channels();
  const float* data = clip->samples().data();
  const double step = double(clip->frequency()) / double(outputRate);
  for (int i = 0; i < frames; ++i) {
    if (position >= count) {
      if (!loop) return false;
      position = std::fmod(position, double(count));
    }
    const int at = static_cast<int>(position);
    const float t = static_cast<float>(position - at);
    int next = at + 1;
    if (next >= count) next = loop ? 0 : at;
    for (int c = 0; c < 2; ++c) {
      const int channel = channels == 2 ? c : 0;
      const float a = data[at * channels + channel];
      const float b = data[next * channels + channel];
      out[i * 2 + c] += gain * (a + (b - a) * t);
    }
    position += step;
  }
  if (position >= count) {
    if (!loop) return false;
    position = std::fmod(position, double(count));
  }
  return true;
}

bool AudioVoice::Skip(int frames, int outputRate, bool loop) {
  if (!clip || clip->samplesPerChannel() == 0) return false;
  const double count = clip->samplesPerChannel();
  position += frames * double(clip->frequency()) / double(outputRate);
  if (position < count) return true;
  if (!loop) return false;
  position = std::fmod(position, count);
  return true;
}

}  // namespace engine
