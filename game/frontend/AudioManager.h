#pragma once
// The game's sound desk, one for the whole run (it lives with the garage's long-lived objects): the
// interface sounds (confirm, back, slide, camera flash) on its own effects source, the engine-start
// sound of the selected car with the garage music faded out under it, the music and effects volumes
// on the mixer's exposed parameters, and the music's level and tune when the active scene changes.
//
//   AudioManager::instance->playValid();                 // a confirm button
//   AudioManager::instance->SetMusicVolume(0.5f);        // mixer "musicVolume" := -40 dB
//
// Every call is safe without a manager through the static Play* helpers below, which the HUD and the
// garage screens use so that a scene built without sound (a test) stays quiet instead of crashing.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "game/frontend/GameMixer.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class AudioSource;
class Scene;
}  // namespace engine

namespace game {

class AudioManager : public engine::Component {
 public:
  static AudioManager* instance;

  // Name of the scene object whose source plays the music.
  static constexpr const char* kMusicObjectName = "Garage Music";
  // Music level on entering a scene whose name holds "Garage", and any other.
  static constexpr float kGarageMusicLevel = 0.6f;
  static constexpr float kOtherSceneMusicLevel = 0.4f;
  // The engine-start sound: music out in 0.2 s, back 0.1 s after the clip in 0.2 s; only when the
  // effects are louder than 0.1.
  static constexpr float kMusicFadeSeconds = 0.2f;
  static constexpr float kMusicReturnDelay = 0.1f;
  static constexpr float kCarStartMinSfxVolume = 0.1f;
  static constexpr float kSlideVolume = 0.3f;

  // Scene values.
  std::shared_ptr<engine::AudioClip> validSound, backSound, slideSound, flashSound;
  // The tunes played in the garage and everywhere else (loading, races); the music source switches
  // between them on scene changes, and is started then when it is not playing. A missing one leaves
  // the music source's clip as it is.
  std::shared_ptr<engine::AudioClip> garageMusic, raceMusic;
  std::shared_ptr<engine::AudioMixer> audioMixer;
  std::shared_ptr<engine::AudioMixerGroup> musicAudioGroup, sfxAudioGroup;
  // Under the effects: the interface's sounds (the music ducks under them) and the cars' sounds.
  std::shared_ptr<engine::AudioMixerGroup> interfaceAudioGroup, carsAudioGroup;
  // Takes the mixer and its groups, and puts the effects source into the interface group.
  void UseMixer(const GameMixer& mixer);
  // The selected car's engine-start sound name (CarDefinition.carStartSound); empty when none.
  std::function<std::string()> selectedCarStartSound;

  float MusicVolume() const { return musicVolume; }
  float SfxVolume() const { return sfxVolume; }

  // Stops the effects source and plays `clipToPlay` once on it at `volume`: a new sound cuts the last.
  void playSound(const std::shared_ptr<engine::AudioClip>& clipToPlay, float volume = 1.0f);
  void playValid();
  void playBack();
  void playSlide();
  void playFlash();
  void playCarStart();
  void FadeMusicAndPlaySound(const std::shared_ptr<engine::AudioClip>& clip);

  // 0..1 (clamped) onto the mixer's "musicVolume" / "sfxVolume" as lerp(-80, 0, v) dB.
  void SetMusicVolume(float newVol);
  void SetSfxVolume(float newVol);
  // The stored "MusicVolume", "SfxVolume" and "SoundVolume" (master), default 1 each.
  void GetVolumes();
  // The master listener volume.
  void SetVolume(float f);
  void Mute();
  void Unmute();
  void ManageSoundNewScene(engine::Scene* current, engine::Scene* next);

  // The manager's own effects source and the music source once found (tests, the race's sounds).
  engine::AudioSource* effectsSource() const { return effectsSource_.get(); }
  engine::AudioSource* musicSource();

  // What a volume 0..1 sets an exposed parameter to, in dB.
  static float VolumeToDecibels(float volume);

  // The interface sounds without caring whether a manager exists.
  static void PlayValid();
  static void PlayBack();
  static void PlaySlide();
  static void PlayFlash();
  static void PlayCarStart();
  static void PlayClip(const std::shared_ptr<engine::AudioClip>& clip, float volume = 1.0f);

  void Awake() override;
  void OnDestroy() override;

 private:
  void FindMusicSource();

  engine::Ref<engine::AudioSource> effectsSource_;
  engine::Ref<engine::AudioSource> musicSource_;
  float musicVolume = 1.0f;
  float sfxVolume = 1.0f;
  engine::CallbackId sceneSubscription_ = 0;
  bool subscribed_ = false;
};

}  // namespace game
