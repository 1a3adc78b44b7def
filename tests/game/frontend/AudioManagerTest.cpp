// The audio manager stepped through the real frame loop at 1/20 s frames, mixing into the silent
// device, with the game's own mixer.
#include "game/frontend/AudioManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Decibels.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace game {
namespace {

using namespace engine;

// Every sample has the same value, so the mixed peak can be read directly as a level. A value of 0
// gives a clip that is silent but still plays for its length; 2 s make 96000 samples.
std::shared_ptr<AudioClip> Constant(const char* name, float value, float seconds) {
  return AudioClip::FromSamples(name, std::vector<float>(static_cast<std::size_t>(seconds * 48000), value), 1, 48000);
}

class AudioManagerTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.05;

  AudioManagerTest() : engine(GameLoopSettings{kFrame, false}) {
    Log::SetConsole(false);
    // The tests run for a few seconds at most, far less than this step, so what they observe is
    // paced by the 0.05 s frames.
    Time::SetFixedDeltaTime(1000.0f);
    audio = AudioSystem::Install(engine, AudioOutput::Offline);
    device = dynamic_cast<SilentAudioDevice*>(&audio->device());
    TweenSystem::Install(engine);
    Object* root = Object::Create("Audio");
    root->AddComponent<AudioSource>()->playOnAwake = false;
    manager = root->AddComponent<AudioManager>();
    // This object and the music's must outlive the scene loads in the garage test, which go on
    // using the same pointers.
    Object::DontDestroyOnLoad(root);
    mixer = GameMixer::Make();
    manager->UseMixer(mixer);
    Object* tune = Object::Create(AudioManager::kMusicObjectName);
    Object::DontDestroyOnLoad(tune);
    music = tune->AddComponent<AudioSource>();
    music->outputAudioMixerGroup = mixer.music;
    music->clip = Constant("tune", 0.0f, 1.0f);
    music->loop = true;
    music->Play();
  }
  // The instance is static, and a later manager gives way to an existing one, so it must be gone
  // before the next test builds its own. The check covers the test that destroys the manager
  // itself. The engine member is still alive at this point.
  ~AudioManagerTest() override {
    if (AudioManager::instance) Object::DestroyImmediate(AudioManager::instance->gameObject());
  }

  void Frames(int n) { engine.loop().RunFrames(n); }
  float Db(const char* parameter) const {
    // Outside the range of -80 to 0, so a failed read cannot pass for a real level.
    float value = 99.0f;
    EXPECT_TRUE(mixer.mixer->GetFloat(parameter, value));
    return value;
  }

  Engine engine;
  AudioSystem* audio = nullptr;
  SilentAudioDevice* device = nullptr;
  AudioManager* manager = nullptr;
  GameMixer mixer;
  AudioSource* music = nullptr;
};

TEST_F(AudioManagerTest, VolumesMapOntoTheExposedParametersInDecibels) {
  struct Case {
    float volume;
    float decibels;
  };
  // The scale is linear in decibels, 80 * volume - 80, with the volume held to 0..1: 0.25 gives
  // -60, and 1.5 gives 0 as 1 does. NaN counts as silence.
  const Case cases[] = {{0.5f, -40.0f}, {0.0f, -80.0f}, {1.0f, 0.0f}, {1.5f, 0.0f},
                        {0.25f, -60.0f}, {-0.3f, -80.0f}, {NAN, -80.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    manager->SetMusicVolume(c.volume);
    manager->SetSfxVolume(c.volume);
    EXPECT_FLOAT_EQ(Db("musicVolume"), c.decibels);
    EXPECT_FLOAT_EQ(Db("sfxVolume"), c.decibels);
  }
  manager->SetMusicVolume(0.7f);
  EXPECT_EQ(manager->MusicVolume(), 0.7f);
  // Without stored settings every volume reads 1.
  manager->SetSfxVolume(0.2f);
  AudioListener::SetVolume(0.3f);
  // Music, effects and listener were all moved away from 1 above, so each check below shows a
  // value that was really restored.
  manager->GetVolumes();
  EXPECT_EQ(Db("musicVolume"), 0.0f);
  EXPECT_EQ(Db("sfxVolume"), 0.0f);
  EXPECT_EQ(AudioListener::volume(), 1.0f);
  manager->Mute();
  EXPECT_EQ(AudioListener::volume(), 0.0f);
  manager->Unmute();
  EXPECT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(AudioManagerTest, EnteringAGarageSetsTheMusicTo06AndAnyOtherSceneTo04) {
  struct Case {
    const char* scene;
    float level;
  };
  // The name counts as a garage wherever "Garage" stands in it, and case matters: "My_Garage_2"
  // matches, "garage" does not.
  const Case cases[] = {{"Garage_Scene", 0.6f}, {"Loading", 0.4f}, {"Race_Circuit", 0.4f},
                        {"Coast_Road_new", 0.4f}, {"My_Garage_2", 0.6f}, {"garage", 0.4f}};
  manager->garageMusic = Constant("garage", 0.0f, 1.0f);
  manager->raceMusic = Constant("race", 0.0f, 1.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    SceneManager::RegisterScene(c.scene, -1, [](Scene&) {});
    ASSERT_TRUE(SceneManager::LoadScene(c.scene));
    EXPECT_FLOAT_EQ(music->volume, c.level);
    // An exact comparison, so the level in the garage cases has to be the very value of the
    // constant.
    const bool garage = c.level == AudioManager::kGarageMusicLevel;
    EXPECT_EQ(music->clip, garage ? manager->garageMusic : manager->raceMusic);
    EXPECT_TRUE(music->isPlaying());
  }
}

TEST_F(AudioManagerTest, CarStartSilencesTheMusicForTheClipAndBringsItBackAtTheMusicVolume) {
  manager->SetMusicVolume(0.8f);
  music->volume = 0.6f;
  manager->FadeMusicAndPlaySound(Constant("start", 0.5f, 2.0f));
  struct Step {
    float at;  // seconds since the call
    float musicVolume;
    bool startSounds;
  };
  // The music falls from 0.6 to 0 in 0.2 s, then the 2 s clip sounds until 2.2. From 2.3 the music
  // rises for 0.2 s, through 0.4, to the music volume of 0.8 and not to the 0.6 it had before.
  const Step steps[] = {{0.1f, 0.3f, false}, {0.2f, 0.0f, true}, {0.25f, 0.0f, true}, {1.5f, 0.0f, true},
                        {2.1f, 0.0f, true},   {2.2f, 0.0f, false}, {2.3f, 0.0f, false}, {2.4f, 0.4f, false}, {2.5f, 0.8f, false}};
  double now = 0.0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.at);
    // Rounded, because the float times are not exact: from 0.2 to 0.25 the division comes out just
    // under 1, and cutting it off would run no frame.
    Frames(static_cast<int>(std::lround((s.at - now) / kFrame)));
    now = s.at;
    EXPECT_NEAR(music->volume, s.musicVolume, 1e-4f);
    EXPECT_EQ(manager->effectsSource()->isPlaying(), s.startSounds);
  }
}

TEST_F(AudioManagerTest, WithEffectsAtATenthOrLessTheCarStartNeitherPlaysNorTouchesTheMusic) {
  for (float sfx : {0.1f, 0.0f, 0.05f}) {
    SCOPED_TRACE(sfx);
    manager->SetSfxVolume(sfx);
    music->volume = 0.6f;
    manager->FadeMusicAndPlaySound(Constant("start", 0.5f, 1.0f));
    // 0.3 s, by which time a start that was not held back would have faded the music and begun to
    // sound.
    Frames(6);
    EXPECT_FALSE(manager->effectsSource()->isPlaying());
    EXPECT_EQ(music->volume, 0.6f);
  }
}

TEST_F(AudioManagerTest, ANewInterfaceSoundCutsTheLastAndTheSlideIsQuieter) {
  manager->validSound = Constant("valid", 1.0f, 1.0f);
  manager->backSound = Constant("back", 1.0f, 1.0f);
  manager->slideSound = Constant("slide", 1.0f, 1.0f);
  manager->flashSound = Constant("flash", 1.0f, 1.0f);
  struct Case {
    void (AudioManager::*play)();
    float peak;
  };
  const Case cases[] = {{&AudioManager::playValid, 1.0f}, {&AudioManager::playBack, 1.0f},
                        {&AudioManager::playSlide, 0.3f}, {&AudioManager::playFlash, 1.0f}};
  for (const Case& c : cases) {
    (manager->*c.play)();
    // One frame into a one-second clip, so the previous sound would still be heard if the next had
    // not cut it.
    Frames(1);
    // One sound at a time: two at full level would add up to 2.
    EXPECT_NEAR(device->lastPeak(), c.peak, 1e-5f);
  }
  // With no manager the helpers do nothing.
  Object::DestroyImmediate(manager->gameObject());
  ASSERT_EQ(AudioManager::instance, nullptr);
  AudioManager::PlayValid();
  AudioManager::PlayCarStart();
}

TEST_F(AudioManagerTest, MusicDucksUnderAnInterfaceSoundByTheMixersDepth) {
  music->clip = Constant("tune", 0.5f, 1.0f);
  music->volume = 1.0f;
  // Started again because the clip was changed from the fixture's silent one.
  music->Play();
  Frames(2);
  const float alone = device->lastPeak();
  ASSERT_NEAR(alone, 0.5f, 1e-5f);
  manager->validSound = Constant("silent valid", 0.0f, 0.5f);  // only the music is heard
  manager->playValid();
  // 0.2 s, enough for the duck to reach its full depth while the half-second sound still plays.
  Frames(4);
  // The ratio to the undisturbed peak makes the check independent of the clip's own level.
  EXPECT_NEAR(Decibels::FromLinear(device->lastPeak() / alone), GameMixer::kMusicDuckDecibels, 0.05f);
  Frames(20);  // the sound ended 0.5 s in; the release is done by now
  EXPECT_NEAR(device->lastPeak(), alone, 1e-5f);
  // A second manager gives way to the first.
  Object* duplicate = Object::Create("Another");
  duplicate->AddComponent<AudioSource>();
  duplicate->AddComponent<AudioManager>();
  Frames(1);
  EXPECT_EQ(AudioManager::instance, manager);
}

}  // namespace
}  // namespace game
