#pragma once
// The ears of the game: one master volume and one pause switch over every source (the settings'
// "SoundVolume", mute, and the pause of a race). Kept by the audio system; without one the listener
// reads as volume 1, not paused, and setting it is refused (logged).
namespace engine {

struct ListenerState {
  float volume = 1.0f;
  bool paused = false;
};

class AudioListener {
 public:
  static float volume();
  // Clamped to 0 .. 1.
  static void SetVolume(float volume);
  static bool pause();
  // While paused, sources stand still and are silent, unless they ignore the listener's pause.
  static void SetPause(bool paused);
};

}  // namespace engine
