/*
 * Plays a clip block by block, either adding it to stereo output or moving on silently. Both calls
 * advance the same fractional position at the same rate, so a voice can switch between them from
 * one block to the next. Both return false once an unlooped clip has run out.
 */
#include "engine/audio/AudioVoice.h"

#include <cmath>

namespace engine {

bool AudioVoice::Render(float* out, int frames, int outputRate, float gainTo, bool loop, float pitch) {
  if (!clip || clip->samplesPerChannel() == 0) return false;
  const int count = clip->samplesPerChannel();
  const int channels = clip->channels();
  const float* data = clip->samples().data();
  // Clip frames per output frame: a 24000 Hz clip at pitch 1 into 48000 Hz steps by 0.5, so every
  // second output frame is a blend halfway between two clip frames.
  const double step = double(clip->frequency()) * double(pitch) / double(outputRate);
  const float gainFrom = lastGain < 0.0f ? gainTo : lastGain;
  const float gainStep = frames > 0 ? (gainTo - gainFrom) / float(frames) : 0.0f;
  float gain = gainFrom;
  lastGain = gainTo;
  for (int i = 0; i < frames; ++i) {
    if (position >= count) {
      if (!loop) return false;
      position = std::fmod(position, double(count));
    }
    const int at = static_cast<int>(position);
    const float t = static_cast<float>(position - at);
    int next = at + 1;
    // The last frame blends into the first when looping and holds its own value otherwise, which
    // keeps the read inside the data.
    if (next >= count) next = loop ? 0 : at;
    if (channels == 2) {
      for (int c = 0; c < 2; ++c) {
        const float a = data[at * 2 + c];
        const float b = data[next * 2 + c];
        out[i * 2 + c] += gain * (a + (b - a) * t);
      }
    } else {
      const float a = data[at];
      const float s = gain * (a + (data[next] - a) * t);
      out[i * 2] += s;
      out[i * 2 + 1] += s;
    }
    position += step;
    gain += gainStep;
  }
  if (position >= count) {
    if (!loop) return false;
    position = std::fmod(position, double(count));
  }
  return true;
}

bool AudioVoice::Skip(int frames, int outputRate, bool loop, float pitch) {
  if (!clip || clip->samplesPerChannel() == 0) return false;
  // Zero rather than negative, so that a later Render ramps up from silence instead of starting at
  // its full gain.
  lastGain = 0.0f;
  const double count = clip->samplesPerChannel();
  position += frames * double(clip->frequency()) * double(pitch) / double(outputRate);
  if (position < count) return true;
  if (!loop) return false;
  position = std::fmod(position, count);
  return true;
}

}  // namespace engine
