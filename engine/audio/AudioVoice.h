#pragma once
// One clip being played by a source: where it is in the clip and how loud it plays relative to its
// source. Rendering adds it into stereo output frames, resampling linearly when the clip's rate differs
// from the output's, and moves it on.
#include "engine/audio/AudioClip.h"

#include <memory>

namespace engine {

struct AudioVoice {
  std::shared_ptr<AudioClip> clip;
  double position = 0.0;  // in the clip's sample frames
  float volumeScale = 1.0f;

  // Adds `frames` stereo frames at `outputRate`, scaled by `gain`, into `out`, and advances. A voice
  // that reaches the clip's end wraps when `loop`, else stops; returns whether it still plays.
  bool Render(float* out, int frames, int outputRate, float gain, bool loop);
  // Advances without output (a muted source still moves on).
  bool Skip(int frames, int outputRate, bool loop);
};

}  // namespace engine
