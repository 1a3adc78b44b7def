#pragma once
// One clip being played by a source: where it is in the clip and how loud it plays relative to its
// source. Rendering adds it into stereo output frames, resampling linearly when the clip's rate (times
// the source's pitch) differs from the output's, and moves it on.
#include "engine/audio/AudioClip.h"

#include <memory>

namespace engine {

struct AudioVoice {
  std::shared_ptr<AudioClip> clip;
  double position = 0.0;  // in the clip's sample frames
  float volumeScale = 1.0f;
  // The gain of the last block rendered; negative for a voice not heard yet.
  float lastGain = -1.0f;

  // Adds `frames` stereo frames at `outputRate` into `out` at `gain`, and advances `pitch` times faster
  // than the clip's own rate. A voice already heard moves in a straight line from its last gain to
  // `gain` over the block, so a volume change (a fade, the engine note, ducking) never clicks; a new
  // voice starts at `gain`. A voice that reaches the clip's end wraps when `loop`, else stops; returns
  // whether it still plays.
  bool Render(float* out, int frames, int outputRate, float gain, bool loop, float pitch = 1.0f);
  // Advances without output (a muted source still moves on); the voice is silent from then on.
  bool Skip(int frames, int outputRate, bool loop, float pitch = 1.0f);
};

}  // namespace engine
