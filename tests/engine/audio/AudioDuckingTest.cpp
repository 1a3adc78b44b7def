// Pitch, gain ramps and ducking, measured on what the mixer writes to the silent device.
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Decibels.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace engine {
namespace {

class MixerBlocks : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    engine = std::make_unique<Engine>();
    audio = AudioSystem::Install(*engine, AudioOutput::Offline);
    device = dynamic_cast<SilentAudioDevice*>(&audio->device());
    mixer = AudioMixer::Create("Main");
    music = mixer->AddGroup("Music");
    sfx = mixer->AddGroup("Sfx");
    ui = mixer->AddGroup("Interface", sfx);
  }

  AudioSource* Source(const std::shared_ptr<AudioMixerGroup>& group, std::shared_ptr<AudioClip> clip, bool loop) {
    auto* source = Object::Create("source")->AddComponent<AudioSource>();
    source->outputAudioMixerGroup = group;
    source->clip = std::move(clip);
    source->loop = loop;
    source->Play();
    return source;
  }
  // Left channel of one block.
  std::vector<float> Block(int frames) {
    audio->Render(frames);
    std::vector<float> left;
    for (std::size_t i = 0; i < device->lastBlock().size(); i += 2) left.push_back(device->lastBlock()[i]);
    return left;
  }

  std::unique_ptr<Engine> engine;
  AudioSystem* audio = nullptr;
  SilentAudioDevice* device = nullptr;
  std::shared_ptr<AudioMixer> mixer;
  std::shared_ptr<AudioMixerGroup> music, sfx, ui;
  std::shared_ptr<AudioClip> dc = AudioClip::FromSamples("dc", std::vector<float>(48000, 1.0f), 1, 48000);
  // A ramp 0, 1, 2, ... so the position read back tells how fast the clip is played.
  std::shared_ptr<AudioClip> ramp = [] {
    std::vector<float> s(4800);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = float(i) / 4800.0f;
    return AudioClip::FromSamples("ramp", std::move(s), 1, 48000);
  }();
};

TEST_F(MixerBlocks, PitchScalesThePlaybackSpeedWithinItsLimits) {
  struct Case {
    float pitch;
    float secondsAfterTenthOfASecond;
  };
  // 0.1 s of output; a clip 0.1 s long read at the pitch (clamped to 0.05 .. 4, junk plays at 1).
  const Case cases[] = {{1.0f, 0.1f}, {2.0f, 0.2f}, {0.5f, 0.05f}, {10.0f, 0.4f}, {0.0f, 0.005f}, {NAN, 0.1f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    AudioSource* source = Source(music, dc, true);
    source->pitch = c.pitch;
    source->SetTime(0.0f);
    audio->Render(4800);
    EXPECT_NEAR(std::fmod(source->time(), 1.0f), c.secondsAfterTenthOfASecond, 1e-4f);
    Object::DestroyImmediate(source->gameObject());
  }
  AudioSource* fast = Source(music, ramp, false);
  fast->pitch = 2.0f;
  const std::vector<float> out = Block(100);
  EXPECT_NEAR(out[50], 100.0f / 4800.0f, 1e-6f);  // frame 50 reads clip sample 100
}

TEST_F(MixerBlocks, AVoiceHeardBeforeRampsToANewVolumeAndANewVoiceStartsAtIt) {
  AudioSource* source = Source(music, dc, true);
  source->volume = 1.0f;
  Block(100);
  source->volume = 0.0f;
  std::vector<float> out = Block(100);
  EXPECT_NEAR(out.front(), 1.0f, 1e-6f);  // no step down to silence at the block's start
  EXPECT_NEAR(out[50], 0.5f, 1e-6f);
  EXPECT_LT(out.back(), 0.011f);
  EXPECT_EQ(Block(100).back(), 0.0f);  // silent from then on
  source->volume = 0.5f;
  source->Play();
  out = Block(100);
  EXPECT_NEAR(out.front(), 0.5f, 1e-6f);
}

TEST_F(MixerBlocks, MusicDucksWhileTheTriggerSoundsAndComesBackAfterIt) {
  music->DuckUnder(ui, -12.0f, 0.1f, 0.2f);
  Source(music, dc, true);
  auto* beep = Object::Create("beep")->AddComponent<AudioSource>();
  beep->outputAudioMixerGroup = ui;
  beep->volume = 0.0f;
  struct Step {
    const char* label;
    int frames;
    float musicDb;
  };
  Block(480);
  EXPECT_EQ(music->duckDecibels(), 0.0f);
  // 0.35 s of a "beep" of zeros, so that the output is the music alone. At volume 0 it ducks nothing:
  // a sound nobody can hear does not trigger.
  beep->PlayOneShot(AudioClip::FromSamples("beep", std::vector<float>(16800, 0.0f), 1, 48000));
  Block(4800);
  EXPECT_EQ(music->duckDecibels(), 0.0f);
  beep->volume = 1.0f;
  const Step steps[] = {
      {"attack halfway", 2400, -6.0f},    // 0.05 s of a 0.1 s attack
      {"fully ducked", 2400, -12.0f},     // 0.1 s in
      {"held", 2400, -12.0f},             // the beep plays on
      {"beep over", 4800, -12.0f},        // the block in which it ends still carries it
      {"release halfway", 4800, -6.0f},   // 0.1 s of a 0.2 s release
      {"back", 4800, 0.0f},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.label);
    const std::vector<float> out = Block(s.frames);
    EXPECT_NEAR(music->duckDecibels(), s.musicDb, 1e-3f);
    EXPECT_NEAR(Decibels::FromLinear(out.back()), s.musicDb, 0.2f);
  }
}

TEST_F(MixerBlocks, DuckingIsOfTheGroupAndEveryGroupUnderIt) {
  auto garage = mixer->AddGroup("Garage", music);
  music->DuckUnder(sfx, -20.0f, 0.0f, 0.0f);
  Source(garage, dc, true);
  Block(10);
  Source(ui, dc, false);  // a sound in a group under the trigger triggers too
  Block(10);
  EXPECT_EQ(music->duckDecibels(), -20.0f);
  EXPECT_NEAR(garage->EffectiveGain(), 0.1f, 1e-6f);
  music->DuckUnder(nullptr, 0.0f);
  EXPECT_EQ(garage->EffectiveGain(), 1.0f);
  LogCapture log;
  music->DuckUnder(music, -6.0f);
  EXPECT_TRUE(log.Contains("Audio mixer group Music: cannot duck under itself"));
}

}  // namespace
}  // namespace engine
