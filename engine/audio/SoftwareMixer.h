#pragma once
// Mixes every playing source into stereo float frames and moves their playback on. Runs on the main
// thread once a frame; the output device only receives finished frames, so no game state is touched
// from the sound card's thread.
#include "engine/audio/AudioListener.h"

#include <cstdint>
#include <span>

namespace engine {

class SoftwareMixer {
 public:
  static constexpr int kChannels = 2;

  explicit SoftwareMixer(int sampleRate = 48000) : sampleRate_(sampleRate) {}
  int sampleRate() const { return sampleRate_; }

  // Overwrites `out` (interleaved stereo, out.size() / 2 frames) with the mix of every source that is
  // active and enabled, scaled by its volume, its mixer group (ducking moved on by the block's length
  // first) and the listener, at its pitch.
  void Mix(std::span<float> out, const ListenerState& listener);
  // Moves everything on by `frames` exactly as Mix would (ducking, playback positions, sounds that
  // end) without making a sample: for an output nobody listens to.
  void Advance(int frames, const ListenerState& listener);

 private:
  void Run(float* out, int frames, const ListenerState& listener);

  int sampleRate_;
  std::uint64_t block_ = 0;
};

}  // namespace engine
