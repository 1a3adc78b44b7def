/*
 * Plays sounds through a whole audio system and checks both what reaches the device and what the
 * source reports about itself. Some tests render a block directly, to measure levels; others run
 * the engine's loop, where each frame is 1/60 s, or 800 sample frames at 48 kHz, to check timing.
 * The last ones leave the fixture and choose the output themselves, to compare mixed with unmixed
 * playback and to see what happens with and without a sound driver.
 */
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioDevice.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Sets up an engine with offline output and one source. The engine comes first because the audio
// system is installed into it, and the source is made once that system is there. The tone is a
// member initialiser, so it is built before any of them.
class AudioPlayback : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = std::make_unique<Engine>();
    audio = AudioSystem::Install(*engine, AudioOutput::Offline);
    // The cast gives the tests access to the last block and its peak, which the general device
    // interface is not used for here.
    device = dynamic_cast<SilentAudioDevice*>(&audio->device());
    source = Object::Create("speaker")->AddComponent<AudioSource>();
  }

  // Peak of each channel over one rendered block of `frames` frames.
  std::pair<float, float> RenderPeaks(int frames = 960) {
    audio->Render(frames);
    float left = 0, right = 0;
    const auto& block = device->lastBlock();
    // The block is interleaved stereo, left sample first. An empty block gives peaks of 0.
    for (std::size_t i = 0; i + 1 < block.size(); i += 2) {
      left = std::max(left, std::fabs(block[i]));
      right = std::max(right, std::fabs(block[i + 1]));
    }
    return {left, right};
  }

  std::unique_ptr<Engine> engine;
  AudioSystem* audio = nullptr;
  SilentAudioDevice* device = nullptr;
  AudioSource* source = nullptr;
  // 1 kHz at 48 kHz: 48 samples a period, so every block of 960 frames holds exact crests of 1.
  std::shared_ptr<AudioClip> tone = AudioClip::Tone("tone", 1000.0f, 1.0f);
};

TEST_F(AudioPlayback, ToneIsMixedAtTheVolumeOfEverythingOnItsWay) {
  auto mixer = AudioMixer::Create("Main");
  auto sfx = mixer->AddGroup("Sfx");
  mixer->ExposeVolume("sfxVolume", sfx);
  // The expected peak is the product of all the gains, as the tone itself peaks at 1: -6.0206 dB
  // on both group and master gives 0.5 x 0.5 = 0.25, and volume 0.8 with the listener at 0.5 gives
  // 0.4.
  struct Case {
    const char* label;
    float volume;
    float groupDb;
    float masterDb;
    float listener;
    bool mute;
    float peak;
  };
  const Case cases[] = {
      {"volume", 0.5f, 0, 0, 1, false, 0.5f},
      {"volume above 1 acts as 1", 1.5f, 0, 0, 1, false, 1.0f},
      {"group -6 dB", 1, -6.0206f, 0, 1, false, 0.5f},
      {"group and master -6 dB", 1, -6.0206f, -6.0206f, 1, false, 0.25f},
      {"group -80 dB is silence", 1, -80, 0, 1, false, 0.0f},
      {"listener half", 0.8f, 0, 0, 0.5f, false, 0.4f},
      {"muted", 1, 0, 0, 1, true, 0.0f},
  };
  source->outputAudioMixerGroup = sfx;
  source->clip = tone;
  source->loop = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    source->volume = c.volume;
    source->mute = c.mute;
    mixer->SetFloat("sfxVolume", c.groupDb);
    mixer->master()->SetVolumeDecibels(c.masterDb);
    AudioListener::SetVolume(c.listener);
    // Playing afresh starts the voice at its new volume. A voice that was already sounding would
    // ramp from the level of the previous case, and that ramp would show in the peak.
    source->Play();
    auto [left, right] = RenderPeaks();
    EXPECT_NEAR(left, c.peak, 1e-4f);
    EXPECT_NEAR(right, c.peak, 1e-4f);
    EXPECT_TRUE(source->isPlaying());  // a muted source plays on
  }
}

TEST_F(AudioPlayback, OneShotEndsAfterItsClipLength) {
  auto shortTone = AudioClip::Tone("blip", 440.0f, 0.25f);  // 15 frames of 1/60 s
  source->PlayOneShot(shortTone, 0.5f);
  EXPECT_TRUE(source->isPlaying());
  // 14 frames take 11200 of the clip's 12000 samples; the 15th takes the remaining 800, and the
  // source has stopped by the end of that frame.
  engine->loop().RunFrames(14);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_GT(device->lastPeak(), 0.0f);
  engine->loop().RunFrames(1);
  EXPECT_FALSE(source->isPlaying());
  // The 15th block still carried sound, so it takes one more to see a silent one.
  engine->loop().RunFrames(1);
  EXPECT_EQ(device->lastPeak(), 0.0f);
  // 14 + 1 + 1 frames of 800 each: the silent block is written to the device like the others.
  EXPECT_EQ(device->framesWritten(), 16 * 800);
}

TEST_F(AudioPlayback, OneShotsAddUpAndStopCutsThemAll) {
  // A constant signal, so the peak is exactly the sum of the volumes: 0.25 + 0.5 = 0.75.
  auto dc = AudioClip::FromSamples("dc", std::vector<float>(48000, 1.0f), 1, 48000);
  source->PlayOneShot(dc, 0.25f);
  source->PlayOneShot(dc, 0.5f);
  EXPECT_NEAR(RenderPeaks().first, 0.75f, 1e-6f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  source->PlayOneShot(dc, 0.5f);  // the next sound alone
  EXPECT_NEAR(RenderPeaks().first, 0.5f, 1e-6f);
}

TEST_F(AudioPlayback, ListenerPauseHoldsSourcesStillAndSilent) {
  source->clip = tone;
  source->Play();
  engine->loop().RunFrames(6);  // 0.1 s
  EXPECT_NEAR(source->time(), 0.1f, 1e-4f);

  AudioListener::SetPause(true);
  engine->loop().RunFrames(6);
  EXPECT_NEAR(source->time(), 0.1f, 1e-4f);
  EXPECT_EQ(device->lastPeak(), 0.0f);
  // A source held by the listener still counts as playing, unlike one paused by its own Pause.
  EXPECT_TRUE(source->isPlaying());

  // The first source is still held, so the peak of 1 below comes from this one alone.
  auto* menu = Object::Create("menu")->AddComponent<AudioSource>();
  menu->ignoreListenerPause = true;
  menu->PlayOneShot(tone);
  engine->loop().RunFrames(1);
  EXPECT_NEAR(device->lastPeak(), 1.0f, 1e-4f);

  AudioListener::SetPause(false);
  engine->loop().RunFrames(6);
  // 0.1 s before the pause and 0.1 s after it; the frames in between do not count.
  EXPECT_NEAR(source->time(), 0.2f, 1e-4f);
}

TEST_F(AudioPlayback, LoopingClipWrapsAndAnUnloopedOneStops) {
  source->clip = AudioClip::Tone("half", 500.0f, 0.5f);
  source->loop = true;
  source->Play();
  engine->loop().RunFrames(45);  // 0.75 s
  EXPECT_TRUE(source->isPlaying());
  // 0.75 s into a clip of 0.5 s is 0.25 s into its second round.
  EXPECT_NEAR(source->time(), 0.25f, 1e-4f);
  // Turning the loop off works on a sound that is already playing: it finishes the round it is in.
  // The 0.25 s left are 15 frames.
  source->loop = false;
  engine->loop().RunFrames(15);
  EXPECT_FALSE(source->isPlaying());
  // A clip that has run out goes back to time 0.
  EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioPlayback, ClipOfAnotherRateIsResampledToPlayInRealTime) {
  // 0.5 s at 22050 Hz is 11025 samples. Read one for one at 48 kHz they would be gone in the 14th
  // frame; played in real time they last 30.
  source->clip = AudioClip::Tone("low rate", 100.0f, 0.5f, 1.0f, 22050);
  source->Play();
  engine->loop().RunFrames(29);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 29.0f / 60.0f, 1e-4f);
  engine->loop().RunFrames(1);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioPlayback, PauseAndTimeOfTheMainClip) {
  source->clip = tone;
  source->Play();
  // Moves the sound that is already playing: 0.5 s plus 3 frames is 0.55 s.
  source->SetTime(0.5f);
  engine->loop().RunFrames(3);
  EXPECT_NEAR(source->time(), 0.55f, 1e-4f);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  engine->loop().RunFrames(3);
  EXPECT_NEAR(source->time(), 0.55f, 1e-4f);
  // Goes on from where it was held: 0.55 s plus 3 frames is 0.6 s.
  source->UnPause();
  engine->loop().RunFrames(3);
  EXPECT_NEAR(source->time(), 0.6f, 1e-4f);
  source->SetTime(5.0f);  // past the end: the last sample
  EXPECT_LT(source->time(), 1.0f);
}

TEST_F(AudioPlayback, DisabledSourcesDoNotPlayAndEnablingPlaysOnAwake) {
  source->clip = tone;
  source->Play();
  // Disabling stops the sound at once, without waiting for a frame.
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  LogCapture log;
  // A refused Play starts nothing and leaves a line in the log with the object's name.
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(log.Contains("Audio: speaker cannot play while disabled or inactive"));
  source->SetEnabled(true);  // plays on awake
  EXPECT_TRUE(source->isPlaying());
  // With this off, making the object active again does not start the clip.
  source->playOnAwake = false;
  source->gameObject()->SetActive(false);
  source->gameObject()->SetActive(true);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioPlayback, DestroyedSourcesLeaveTheMix) {
  source->clip = tone;
  // A looping clip has no end of its own, so the silence below can only come from destroying its
  // object.
  source->loop = true;
  source->Play();
  Object::Destroy(source->gameObject());
  engine->loop().RunFrames(2);
  EXPECT_EQ(device->lastPeak(), 0.0f);
}

// What nobody hears is not mixed, but must end and move on exactly as the mix does: a sound that
// ended a frame late or early would hold back a fade or a jingle's follow-up only in headless runs.
TEST(AudioOutputTest, UnmixedPlaybackMovesOnLikeTheMix) {
  struct Case {
    const char* label;
    std::shared_ptr<AudioClip> clip;
    float pitch;
    bool loop;
    bool oneShot;
  };
  // Each sound ends, or wraps, within the 40 frames traced: after 15 frames, after 30, about every
  // 10.6 (0.3 s / 1.7), and after about 21.8 (0.2 s / 0.55). The last two fall inside a frame and
  // not on its edge.
  const Case cases[] = {
      {"one-shot ending on a frame's edge", AudioClip::Tone("edge", 440.0f, 0.25f), 1.0f, false, true},
      {"clip of another rate", AudioClip::Tone("low", 100.0f, 0.5f, 1.0f, 22050), 1.0f, false, false},
      {"pitched up, looping", AudioClip::Tone("loop", 300.0f, 0.3f, 1.0f, 44100), 1.7f, true, false},
      {"pitched down one-shot", AudioClip::Tone("down", 200.0f, 0.2f), 0.55f, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Plays the case in an engine of its own and notes the source's state after each frame. The
    // engine is gone when the lambda returns, so the two runs share nothing but the clip.
    auto trace = [&](AudioOutput output) {
      Engine engine;
      AudioSystem* audio = AudioSystem::Install(engine, output);
      EXPECT_EQ(audio->mixes(), output == AudioOutput::Offline);
      auto* source = Object::Create("s")->AddComponent<AudioSource>();
      source->pitch = c.pitch;
      source->loop = c.loop;
      if (c.oneShot) {
        source->PlayOneShot(c.clip);
      } else {
        source->clip = c.clip;
        source->Play();
      }
      std::vector<std::pair<bool, float>> frames;
      for (int i = 0; i < 40; ++i) {
        engine.loop().RunFrames(1);
        frames.emplace_back(source->isPlaying(), source->time());
      }
      return frames;
    };
    const auto mixed = trace(AudioOutput::Offline);
    const auto unmixed = trace(AudioOutput::Silent);
    ASSERT_EQ(mixed.size(), unmixed.size());
    // Each case reaches its end within the frames traced (a looping one wraps to its start).
    bool ends = false;
    // A loop shows its end by its time falling back, any other sound by no longer playing. Without
    // this check, two runs in which nothing ended would agree and prove little.
    for (std::size_t i = 1; i < mixed.size(); ++i)
      ends = ends || (c.loop ? mixed[i].second < mixed[i - 1].second : !mixed[i].first);
    EXPECT_TRUE(ends);
    for (std::size_t i = 0; i < mixed.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(mixed[i].first, unmixed[i].first);
      EXPECT_NEAR(mixed[i].second, unmixed[i].second, 1e-6f);
    }
  }
}

TEST(AudioOutputTest, MissingSoundDriverFallsBackToSilenceThatStillPlays) {
  // SDL reads its driver's name from this variable, so it must be set before the audio system is
  // installed. This name belongs to no driver, so opening the device fails.
  testing_support::ScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-driver");
  Engine engine;
  LogCapture log;
  AudioSystem* audio = AudioSystem::Install(engine);
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->device().name(), "silent");
  EXPECT_FALSE(audio->mixes());  // nobody would hear it
  // The fallback is reported once, and the audio system is still usable afterwards.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text.rfind("Audio: no sound device (", 0), 0u);
  auto* source = Object::Create("s")->AddComponent<AudioSource>();
  source->PlayOneShot(AudioClip::Tone("t", 440.0f, 0.05f));
  // 0.05 s is 3 frames, so the sound ends on time although it is not mixed.
  engine.loop().RunFrames(3);
  EXPECT_FALSE(source->isPlaying());
  // Installing again on the same engine returns the system that is already there.
  EXPECT_EQ(AudioSystem::Install(engine), audio);
}

// No audio system is installed here. Reading gives full volume and no pause and logs nothing; each
// of the two setters logs one line and changes nothing.
TEST(AudioListenerTest, WithoutAudioSystemReadsDefaultsAndRefusesChanges) {
  Engine engine;
  LogCapture log;
  EXPECT_EQ(AudioListener::volume(), 1.0f);
  EXPECT_FALSE(AudioListener::pause());
  AudioListener::SetVolume(0.2f);
  AudioListener::SetPause(true);
  EXPECT_EQ(AudioListener::volume(), 1.0f);
  EXPECT_FALSE(AudioListener::pause());
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(AudioOutputTest, SoundDeviceTakesTheMixWhenADriverOpens) {
  // SDL's "dummy" driver stands for a sound card on machines without one.
  testing_support::ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
  Engine engine;
  AudioSystem* audio = AudioSystem::Install(engine);
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->device().name(), "SDL dummy");
  // With an open device the sound is really mixed, and the same 0.05 s clip must end after the
  // same 3 frames as in the silent fallback.
  EXPECT_TRUE(audio->mixes());
  auto* source = Object::Create("s")->AddComponent<AudioSource>();
  source->PlayOneShot(AudioClip::Tone("t", 440.0f, 0.05f));
  engine.loop().RunFrames(3);
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace engine
