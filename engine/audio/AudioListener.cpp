/*
 * Static access to the ListenerState inside the current AudioSystem, which is looked up anew on
 * each call, so nothing is cached here and a value set lasts as long as that system.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"

namespace engine {

float AudioListener::volume() {
  AudioSystem* system = AudioSystem::Current();
  return system ? system->listener().volume : 1.0f;
}

void AudioListener::SetVolume(float volume) {
  AudioSystem* system = AudioSystem::Current();
  if (!system) {
    Log::Error("Audio: no audio system to take the listener volume {}", volume);
    return;
  }
  // Tested before the clamp, so NaN and infinity leave the old volume in place, while a finite 1.5
  // is stored as 1.
  if (!Mathf::IsFinite(volume)) {
    Log::Error("Audio: listener volume {} refused", volume);
    return;
  }
  system->listener().volume = Mathf::Clamp01(volume);
}

bool AudioListener::pause() {
  AudioSystem* system = AudioSystem::Current();
  return system && system->listener().paused;
}

void AudioListener::SetPause(bool paused) {
  AudioSystem* system = AudioSystem::Current();
  if (!system) {
    Log::Error("Audio: no audio system to take the listener pause");
    return;
  }
  system->listener().paused = paused;
}

}  // namespace engine
