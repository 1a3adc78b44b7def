/*
 * Builds the mixer tree from the root down, since a group must exist before it can be a parent,
 * have its volume exposed or take part in ducking.
 */
#include "game/frontend/GameMixer.h"

namespace game {

GameMixer GameMixer::Make() {
  GameMixer m;
  m.mixer = engine::AudioMixer::Create("GameMixer");
  m.music = m.mixer->AddGroup("Music");
  m.sfx = m.mixer->AddGroup("SFX");
  m.interface = m.mixer->AddGroup("Interface", m.sfx);
  m.cars = m.mixer->AddGroup("Cars", m.sfx);
  m.mixer->ExposeVolume("musicVolume", m.music);
  m.mixer->ExposeVolume("sfxVolume", m.sfx);
  m.music->DuckUnder(m.interface, kMusicDuckDecibels, kMusicDuckAttackSeconds, kMusicDuckReleaseSeconds);
  return m;
}

}  // namespace game
