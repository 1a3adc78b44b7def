/*
 * Checks the conversion between decibels and linear gain, and how mixer groups use it. A volume is
 * set in decibels, on a group or through an exposed name, and is read back as the gain a sound in
 * that group would get, with the groups above it included. Refused calls must leave the volumes as
 * they were.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/Decibels.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// A gain is 10 to the power of dB / 20, so -20 dB is 0.1 and -6.0206 dB is 0.5.
TEST(DecibelsTest, ConvertBothWaysWithMinus80AsSilence) {
  struct Case {
    float db;
    float gain;
  };
  for (Case c : {Case{0.0f, 1.0f}, Case{-6.0206f, 0.5f}, Case{-20.0f, 0.1f}, Case{-40.0f, 0.01f}, Case{20.0f, 10.0f}}) {
    // The tolerance grows with the gain, so 0.01 is checked as strictly, in proportion, as 10.
    EXPECT_NEAR(Decibels::ToLinear(c.db), c.gain, c.gain * 1e-4f) << c.db;
    EXPECT_NEAR(Decibels::FromLinear(c.gain), c.db, 1e-3f) << c.gain;
  }
  EXPECT_EQ(Decibels::ToLinear(-80.0f), 0.0f);
  EXPECT_EQ(Decibels::ToLinear(-120.0f), 0.0f);
  EXPECT_EQ(Decibels::FromLinear(0.0f), -80.0f);
  // By the formula this would be -180 dB; the result stops at -80.
  EXPECT_EQ(Decibels::FromLinear(1e-9f), -80.0f);
}

TEST(AudioMixerTest, ExposedParametersSetAndReadGroupVolumes) {
  auto mixer = AudioMixer::Create("Main");
  auto music = mixer->AddGroup("Music");
  auto sfx = mixer->AddGroup("Sfx");
  ASSERT_TRUE(mixer->ExposeVolume("musicVolume", music));
  ASSERT_TRUE(mixer->ExposeVolume("sfxVolume", sfx));

  EXPECT_TRUE(mixer->SetFloat("musicVolume", -40.0f));
  // Starts at a value that neither group has, so a read that wrote nothing would show.
  float value = 1.0f;
  EXPECT_TRUE(mixer->GetFloat("musicVolume", value));
  EXPECT_EQ(value, -40.0f);
  EXPECT_TRUE(mixer->GetFloat("sfxVolume", value));
  EXPECT_EQ(value, 0.0f);
  EXPECT_NEAR(music->EffectiveGain(), 0.01f, 1e-6f);

  EXPECT_TRUE(mixer->SetFloat("sfxVolume", -200.0f));  // clamped to silence
  mixer->GetFloat("sfxVolume", value);
  EXPECT_EQ(value, -80.0f);
  EXPECT_EQ(sfx->EffectiveGain(), 0.0f);

  // Clearing brings the group back to 0 dB, a gain of 1, even from silence.
  EXPECT_TRUE(mixer->ClearFloat("sfxVolume"));
  EXPECT_EQ(sfx->EffectiveGain(), 1.0f);
}

TEST(AudioMixerTest, GroupGainIncludesEveryGroupAbove) {
  auto mixer = AudioMixer::Create("Main");
  auto music = mixer->AddGroup("Music");
  auto garage = mixer->AddGroup("GarageMusic", music);
  mixer->master()->SetVolumeDecibels(-6.0206f);
  music->SetVolumeDecibels(-6.0206f);
  // 0.5 from the master times 0.5 from the music group; the garage group itself is at 0 dB. The
  // music group was added without a parent and still comes under the master.
  EXPECT_NEAR(garage->EffectiveGain(), 0.25f, 1e-4f);
  EXPECT_EQ(garage->parent(), music.get());
  EXPECT_EQ(mixer->FindGroup("GarageMusic"), garage);
  EXPECT_EQ(mixer->FindGroup("Nothing"), nullptr);
}

TEST(AudioMixerTest, UnknownOrBadParametersAreRefusedAndLogged) {
  auto mixer = AudioMixer::Create("Main");
  auto music = mixer->AddGroup("Music");
  auto other = AudioMixer::Create("Other")->AddGroup("Stray");
  ASSERT_TRUE(mixer->ExposeVolume("musicVolume", music));
  LogCapture log;
  // A name can be exposed once, even for the same group, and only for a group of this mixer.
  EXPECT_FALSE(mixer->ExposeVolume("musicVolume", music));
  EXPECT_FALSE(mixer->ExposeVolume("strayVolume", other));
  EXPECT_FALSE(mixer->SetFloat("volume", -10.0f));
  EXPECT_FALSE(mixer->SetFloat("musicVolume", std::nanf("")));
  EXPECT_EQ(log.Lines().size(), 4u);
  float value = 3.0f;
  EXPECT_FALSE(mixer->GetFloat("volume", value));
  // A failed read leaves the caller's value alone.
  EXPECT_EQ(value, 3.0f);
  EXPECT_EQ(music->volumeDecibels(), 0.0f);
}

}  // namespace
}  // namespace engine
