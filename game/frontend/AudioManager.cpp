/*
 * Plays one-shot interface sounds on a source of its own object and steers a separate music source
 * found in the scene by name. Awake claims the shared instance and subscribes to scene changes,
 * and OnDestroy undoes both; the static Play calls go through that instance and do nothing while
 * it is null. Stored volumes flow through GetVolumes into the mixer parameters and the listener,
 * whereas fades and scene changes act on the music source itself. UseMixer must come after Awake
 * for the effects source to be routed.
 */
#include "game/frontend/AudioManager.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Decibels.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/tween/Tweens.h"
#include "game/core/PlayerData.h"
#include "game/core/PlayerDataKeys.h"

namespace game {
using namespace engine;

AudioManager* AudioManager::instance = nullptr;

namespace {
constexpr const char* kMusicParameter = "musicVolume";
constexpr const char* kSfxParameter = "sfxVolume";

// Full volume is the fallback both for a key with no stored value and for a run without
// PlayerData.
float StoredFloat(const char* key) {
  return PlayerData::instance ? PlayerData::instance->GetFloat(key, 1.0f) : 1.0f;
}
}  // namespace

void AudioManager::Awake() {
  // A duplicate leaves before subscribing, so subscribed_ stays false and its OnDestroy touches
  // neither the subscription nor the live instance.
  if (instance && instance != this) {
    Object::Destroy(gameObject());
    return;
  }
  instance = this;
  effectsSource_ = GetComponent<AudioSource>();
  if (!effectsSource_) Log::Error("AudioManager: no effects source on {}", gameObject()->name());
  sceneSubscription_ =
      SceneManager::activeSceneChanged().Add([this](Scene* current, Scene* next) { ManageSoundNewScene(current, next); });
  subscribed_ = true;
}

void AudioManager::OnDestroy() {
  if (subscribed_) SceneManager::activeSceneChanged().Remove(sceneSubscription_);
  subscribed_ = false;
  if (musicSource_) Tweens::Kill(musicSource_.get());
  if (instance == this) instance = nullptr;
}

void AudioManager::UseMixer(const GameMixer& m) {
  audioMixer = m.mixer;
  musicAudioGroup = m.music;
  sfxAudioGroup = m.sfx;
  interfaceAudioGroup = m.interface;
  carsAudioGroup = m.cars;
  if (effectsSource_) effectsSource_->outputAudioMixerGroup = interfaceAudioGroup;
}

float AudioManager::VolumeToDecibels(float volume) {
  // NaN or infinity is turned into silence before it can reach the mixer; a volume of 0.25 gives
  // -60 dB.
  if (!Mathf::IsFinite(volume)) volume = 0.0f;
  return Mathf::Lerp(Decibels::kSilence, 0.0f, volume);
}

void AudioManager::playSound(const std::shared_ptr<AudioClip>& clipToPlay, float volume) {
  if (!effectsSource_) return;
  effectsSource_->Stop();
  if (!clipToPlay) return;  // a sound the scene does not have: the cut still happens, nothing plays
  if (!effectsSource_->isActiveAndEnabled()) return;
  effectsSource_->PlayOneShot(clipToPlay, volume);
}

void AudioManager::playValid() { playSound(validSound); }
void AudioManager::playBack() { playSound(backSound); }
void AudioManager::playSlide() { playSound(slideSound, kSlideVolume); }
void AudioManager::playFlash() { playSound(flashSound); }

void AudioManager::playCarStart() {
  const std::string name = selectedCarStartSound ? selectedCarStartSound() : std::string();
  // Without a sound name the music is not faded and the effects source is not cut.
  if (name.empty()) return;
  FadeMusicAndPlaySound(AudioClipLibrary::Find(name));
}

void AudioManager::FadeMusicAndPlaySound(const std::shared_ptr<AudioClip>& clip) {
  // Written as a negated comparison so that a NaN volume, which SetSfxVolume stores as given, also
  // returns here.
  if (!(sfxVolume > kCarStartMinSfxVolume)) return;
  FindMusicSource();
  if (effectsSource_) effectsSource_->Stop();
  AudioSource* music = musicSource_.get();
  if (!music) {
    playSound(clip, 1.0f);
    return;
  }
  // An earlier fade still running would compete with the new sequence for the same volume.
  Tweens::Kill(music);
  const float length = clip ? clip->length() : 0.0f;
  // The callback runs after the fade, when the manager may already be gone, so it checks this
  // reference instead of using a bare pointer.
  Ref<AudioManager> self(this);
  Sequence sequence = Tweens::NewSequence();
  // With a clip of 2 s the music is out at 0.2 s, the clip starts there, the wait of 2.1 s ends at
  // 2.3 s and the music is back at 2.5 s.
  sequence.Append(Tweens::Fade(music, 0.0f, kMusicFadeSeconds).SetEase(Ease::Linear))
      .AppendCallback([self, clip] {
        if (self) self->playSound(clip, 1.0f);
      })
      .AppendInterval(length + kMusicReturnDelay)
      .Append(Tweens::Fade(music, musicVolume, kMusicFadeSeconds).SetEase(Ease::Linear));
}

void AudioManager::SetMusicVolume(float newVol) {
  musicVolume = newVol;
  if (audioMixer) audioMixer->SetFloat(kMusicParameter, VolumeToDecibels(newVol));
}

void AudioManager::SetSfxVolume(float newVol) {
  sfxVolume = newVol;
  if (audioMixer) audioMixer->SetFloat(kSfxParameter, VolumeToDecibels(newVol));
}

void AudioManager::GetVolumes() {
  SetMusicVolume(StoredFloat(PlayerDataKeys::kMusicVolume));
  SetSfxVolume(StoredFloat(PlayerDataKeys::kSfxVolume));
  AudioListener::SetVolume(StoredFloat(PlayerDataKeys::kSoundVolume));
}

void AudioManager::SetVolume(float f) { AudioListener::SetVolume(f); }
void AudioManager::Mute() { AudioListener::SetVolume(0.0f); }
void AudioManager::Unmute() { AudioListener::SetVolume(1.0f); }

void AudioManager::ManageSoundNewScene(Scene*, Scene* next) {
  FindMusicSource();
  AudioSource* music = musicSource_.get();
  if (!music) return;
  const bool garage = next && next->name().find("Garage") != std::string::npos;
  music->volume = garage ? kGarageMusicLevel : kOtherSceneMusicLevel;
  // The tune follows the place: the garage's in the garage, the race's on the way to and in a race.
  const std::shared_ptr<AudioClip>& tune = garage ? garageMusic : raceMusic;
  // Moving between two scenes that share a tune lets it play on instead of starting it over.
  if (tune && (music->clip != tune || !music->isPlaying())) {
    music->clip = tune;
    music->loop = true;
    if (music->isActiveAndEnabled()) music->Play();
  }
}

AudioSource* AudioManager::musicSource() {
  FindMusicSource();
  return musicSource_.get();
}

void AudioManager::FindMusicSource() {
  // The search by name runs only while no source is held; after a miss the next call tries again.
  if (musicSource_) return;
  if (Object* holder = Object::Find(kMusicObjectName)) musicSource_ = holder->GetComponent<AudioSource>();
}

void AudioManager::PlayValid() {
  if (instance) instance->playValid();
}
void AudioManager::PlayBack() {
  if (instance) instance->playBack();
}
void AudioManager::PlaySlide() {
  if (instance) instance->playSlide();
}
void AudioManager::PlayFlash() {
  if (instance) instance->playFlash();
}
void AudioManager::PlayCarStart() {
  if (instance) instance->playCarStart();
}
void AudioManager::PlayClip(const std::shared_ptr<AudioClip>& clip, float volume) {
  if (instance) instance->playSound(clip, volume);
}

}  // namespace game
