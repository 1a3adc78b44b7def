#pragma once
// The game's one mixer: music and effects under the master, the effects split into the interface's
// sounds and the cars'. The settings' sliders reach music and effects through the two exposed
// parameters "musicVolume" and "sfxVolume". The music dips under an interface sound (a confirm, a
// countdown beep, the camera flash) so that it reads over the tune, and comes back when it ends.
#include "engine/audio/AudioMixer.h"

#include <memory>

namespace game {

struct GameMixer {
  static constexpr float kMusicDuckDecibels = -10.0f;
  static constexpr float kMusicDuckAttackSeconds = 0.05f;
  static constexpr float kMusicDuckReleaseSeconds = 0.4f;

  std::shared_ptr<engine::AudioMixer> mixer;
  std::shared_ptr<engine::AudioMixerGroup> music, sfx, interface, cars;

  static GameMixer Make();
};

}  // namespace game
