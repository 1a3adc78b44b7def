#pragma once
// A sound player on an object: a main clip (Play, Stop, Pause, loop, time) and any number of
// fire-and-forget one-shots (PlayOneShot), all at the source's volume and through its mixer group. The
// audio system mixes every playing source once a frame, so playback moves on with real (unscaled) time.
// Disabling the source or deactivating its object stops it; a source that plays on awake starts its
// clip whenever it becomes enabled.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Component.h"

#include <memory>
#include <optional>
#include <vector>

namespace engine {

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;  // 0 .. 1 (used clamped)
  // Playback speed: 2 plays an octave up and twice as fast (used clamped to 0.05 .. 4).
  float pitch = 1.0f;
  bool loop = false;
  bool mute = false;    // silent but playing on
  bool playOnAwake = true;
  bool ignoreListenerPause = false;
  bool ignoreListenerVolume = false;
  std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

  AudioSource();
  ~AudioSource() override;

  // Plays the clip from the start (a playing clip restarts). Refused (logged) while the source is not
  // active and enabled; nothing without a clip.
  void Play();
  // Stops the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  // Plays `oneShot` once on top of whatever plays, at volume × volumeScale.
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);

  // The clip (not paused) or a one-shot is playing.
  bool isPlaying() const;
  // The clips of the one-shots still playing, oldest first.
  std::vector<const AudioClip*> playingOneShots() const;
  // Position in the clip, seconds.
  float time() const;
  // Moves the playing (or paused) clip to `seconds`, clamped into the clip; nothing when none plays.
  void SetTime(float seconds);

  void OnEnable() override;
  void OnDisable() override;

  // Every source alive, in creation order: what the mixer walks.
  static const std::vector<AudioSource*>& All();

 private:
  friend class SoftwareMixer;
  std::optional<AudioVoice> main_;
  bool paused_ = false;
  std::vector<AudioVoice> oneShots_;
};

}  // namespace engine
