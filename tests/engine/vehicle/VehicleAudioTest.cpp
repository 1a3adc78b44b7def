// A car's sounds read off the car on the proving ground, mixed into the silent device.
#include "engine/vehicle/VehicleAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "tests/engine/vehicle/ProvingGround.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Checks how revs, throttle, slip, collisions and distance turn into pitch and volume. Plain
// functions are first held to tables of inputs and results. The fixture then installs silent
// audio, gives the car its sound component and clips and steps once, and its tests drive the car
// and read the component's sources. The wall test builds its own ground, since it needs an
// obstacle and clips of chosen lengths.
TEST(VehicleAudioLevels, EngineNoteFollowsRevsAndThrottle) {
  struct Pitch {
    float rpm, noteRpm, pitch;
  };
  // Pitch is rpm over noteRpm: 6600 / 3000 gives 2.2. A zero on either side or a NaN gives 1.
  for (Pitch c : {Pitch{3000, 3000, 1.0f}, Pitch{900, 3000, 0.3f}, Pitch{6600, 3000, 2.2f}, Pitch{0, 3000, 1.0f},
                  Pitch{3000, 0, 1.0f}, Pitch{NAN, 3000, 1.0f}}) {
    EXPECT_FLOAT_EQ(VehicleAudio::EnginePitch(c.rpm, c.noteRpm), c.pitch) << c.rpm << " " << c.noteRpm;
  }
  struct Mix {
    float blend, rpmShare, on, off;
  };
  // The values fit on = (0.25 + 0.75 * blend) * (0.6 + 0.4 * rpmShare) and off = 0.7 * (1 - blend)
  // * the same rpm factor. At 0.5 and 0.5 that is 0.625 * 0.8 = 0.5 and 0.35 * 0.8 = 0.28. Inputs
  // outside 0..1 count as the nearer end.
  const Mix mixes[] = {{1, 1, 1.0f, 0.0f},    {0, 1, 0.25f, 0.7f},  {1, 0, 0.6f, 0.0f},  {0, 0, 0.15f, 0.42f},
                       {0.5, 0.5, 0.5f, 0.28f}, {2, 3, 1.0f, 0.0f}, {-1, -1, 0.15f, 0.42f}};
  for (const Mix& c : mixes) {
    SCOPED_TRACE(::testing::Message() << c.blend << " " << c.rpmShare);
    const VehicleAudio::EngineMix mix = VehicleAudio::EngineLevels(c.blend, c.rpmShare);
    EXPECT_NEAR(mix.on, c.on, 1e-6f);
    EXPECT_NEAR(mix.off, c.off, 1e-6f);
  }
}

TEST(VehicleAudioLevels, SquealNeedsSlipAndSpeed) {
  struct Case {
    float slip, kmh, level;
  };
  // Slip counts from 0.1 to 0.5, speed from 8 km/h up, and the two shares multiply: slip 0.3 at
  // 16.5 km/h is half of each, so 0.25. Reversing at -40 counts like driving forward.
  const Case cases[] = {{0.0f, 100, 0.0f}, {0.1f, 100, 0.0f}, {0.3f, 100, 0.5f}, {0.5f, 100, 1.0f}, {1.0f, 100, 1.0f},
                        {1.0f, 0, 0.0f},   {1.0f, 8, 0.0f},   {1.0f, 16.5f, 0.5f}, {1.0f, -40, 1.0f}, {0.3f, 16.5f, 0.25f}};
  for (const Case& c : cases) EXPECT_NEAR(VehicleAudio::SquealLevel(c.slip, c.kmh), c.level, 1e-6f) << c.slip << " " << c.kmh;
}

TEST(VehicleAudioLevels, ImpactsByCollisionSpeedAndCarsByDistance) {
  VehicleAudio audio;  // the defaults: heard from 1.5 m/s, heavy from 8, full from 16
  struct Case {
    float speed, level;
    bool heavy;
  };
  // The level starts at 0.25 on the threshold and rises evenly to 1 at 16 m/s: 7.9 gives 0.25 +
  // 0.75 * 6.4 / 14.5 = 0.581.
  const Case cases[] = {{0.0f, 0.0f, false},  {1.4f, 0.0f, false},  {1.5f, 0.25f, false}, {7.9f, 0.581f, false},
                        {8.0f, 0.586f, true}, {16.0f, 1.0f, true},  {40.0f, 1.0f, true},  {NAN, 0.0f, false}};
  for (const Case& c : cases) {
    EXPECT_NEAR(audio.ImpactLevel(c.speed), c.level, 1e-3f) << c.speed;
    EXPECT_EQ(audio.IsHeavyImpact(c.speed), c.heavy) << c.speed;
  }
  struct Far {
    float distance, gain;
  };
  // The gain fits 25 / (25 + distance), so 75 m gives 0.25; a negative distance counts as zero.
  for (Far c : {Far{0, 1.0f}, Far{25, 0.5f}, Far{75, 0.25f}, Far{-3, 1.0f}}) {
    EXPECT_FLOAT_EQ(audio.DistanceGain(c.distance), c.gain) << c.distance;
  }
}

class CarOnTheRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioSystem::Install(*ground.engine, AudioOutput::Silent);
    VehicleSceneManager::Instance().RegisterPlayerVehicle(ground.car);
    audio = ground.car->gameObject()->AddComponent<VehicleAudio>();
    audio->engineOnClip = AudioClip::Tone("on", 100, 0.48f);
    audio->engineOffClip = AudioClip::Tone("off", 100, 0.48f);
    audio->squealClip = AudioClip::Tone("squeal", 1400, 0.6f);
    audio->impactLightClip = AudioClip::Tone("light", 200, 0.3f);
    audio->impactHeavyClip = AudioClip::Tone("heavy", 80, 0.6f);
    ground.Step(1);
  }
  // The manager is shared between tests, and ground is destroyed after this runs, so the car is
  // taken off it while it still exists.
  void TearDown() override { VehicleSceneManager::Instance().RegisterPlayerVehicle(nullptr); }

  testing::ProvingGround ground;
  VehicleAudio* audio = nullptr;
};

TEST_F(CarOnTheRoad, TheNoteRisesWithTheEngineAndSwapsToItsOffSideWhenTheThrottleLifts) {
  ASSERT_NE(audio->engineOnSource(), nullptr);
  EXPECT_TRUE(audio->engineOnSource()->isPlaying());
  float lastPitch = audio->engineOnSource()->pitch;
  ground.AccelerateTo(60.0f);
  const float rpm = ground.car->engineRPM();
  EXPECT_FLOAT_EQ(audio->engineOnSource()->pitch, rpm / audio->noteRpm);
  EXPECT_GT(audio->engineOnSource()->pitch, lastPitch);
  EXPECT_GT(audio->engineOnSource()->volume, audio->engineOffSource()->volume);
  ground.Drive([&] {
    ground.car->throttleInput = 0.0f;
    ground.KeepStraight();
    return true;
  }, 25);
  // By the mix table the off side is the louder once the blend falls below about 0.31, whatever
  // the revs.
  EXPECT_LT(audio->engineOnSource()->volume, audio->engineOffSource()->volume);
  EXPECT_EQ(audio->squealSource()->volume, 0.0f);  // rolling straight, the tyres are quiet
}

TEST_F(CarOnTheRoad, BrakingIntoAFullTurnSquealsTheTyres) {
  ground.AccelerateTo(90.0f);
  float loudest = 0.0f;
  ground.Drive([&] {
    ground.car->throttleInput = 0.0f;
    ground.car->brakeInput = 1.0f;
    ground.car->steerInput = 1.0f;
    // The peak is kept because slip and speed change from step to step as the car brakes.
    loudest = std::max(loudest, audio->squealSource()->volume);
    return true;
  }, 50);
  EXPECT_GT(loudest, 0.5f * audio->squealVolume);
}

TEST(VehicleAudioImpact, AWallAtSpeedIsAHeavyImpact) {
  testing::ProvingGround walled(0.0f);
  AudioSystem::Install(*walled.engine, AudioOutput::Silent);
  TestRoad::BuildWall(45.0f);
  auto* sounds = walled.car->gameObject()->AddComponent<VehicleAudio>();
  sounds->impactLightClip = AudioClip::Tone("light", 200, 0.3f);
  // Two seconds long, so that a second after the hit it can be told from the light clip, which has
  // ended by then. 50 km/h is 13.9 m/s, above the default heavy limit of 8.
  sounds->impactHeavyClip = AudioClip::Tone("heavy", 80, 2.0f);
  walled.AccelerateTo(50.0f);
  bool heard = false;
  walled.Drive([&] {
    walled.car->throttleInput = 0.0f;
    walled.KeepStraight();
    heard = sounds->impactSource() && sounds->impactSource()->isPlaying();
    return !heard;
  }, 50 * 10);
  ASSERT_TRUE(heard);
  walled.Step(50);  // a second on: only the heavy clip (2 s) is still playing
  EXPECT_TRUE(sounds->impactSource()->isPlaying());
}

}  // namespace
}  // namespace engine
