// The race's sound rendered offline, a second at a time, from the game's own sounds: the engine note's
// pitch follows the car's engine speed, and the music dips by the mixer's ducking depth under an
// interface sound and goes silent under a car's engine-start sound.
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Decibels.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenSystem.h"
#include "engine/vehicle/TestRoad.h"
#include "engine/vehicle/VehicleAudio.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "game/frontend/AudioManager.h"
#include "game/frontend/GameSounds.h"
#include "game/race/RaceCarSounds.h"
#include "tests/support/Spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace game {
namespace {

using namespace engine;

constexpr int kRate = AudioSystem::kSampleRate;

class RaceMix : public ::testing::Test {
 protected:
  RaceMix() {
    Log::SetConsole(false);
    GameLoopSettings settings;
    settings.frameTime = 0.02;
    engine = std::make_unique<Engine>(settings);
    Time::SetFixedDeltaTime(0.02f);
    audio = AudioSystem::Install(*engine, AudioOutput::Offline);
    device = dynamic_cast<SilentAudioDevice*>(&audio->device());
    TweenSystem::Install(*engine);
    Object* desk = Object::Create("AudioManager");
    desk->AddComponent<AudioSource>()->playOnAwake = false;
    manager = desk->AddComponent<AudioManager>();
    manager->UseMixer(GameMixer::Make());
  }
  ~RaceMix() override {
    VehicleSceneManager::Instance().RegisterPlayerVehicle(nullptr);
    Object::DestroyImmediate(manager->gameObject());
  }

  // One second (or `seconds`) of the mix, left channel, from the state the last frame left.
  std::vector<float> Render(double seconds = 1.0) {
    audio->Render(static_cast<int>(seconds * kRate));
    std::vector<float> left;
    for (std::size_t i = 0; i < device->lastBlock().size(); i += 2) left.push_back(device->lastBlock()[i]);
    return left;
  }

  std::unique_ptr<Engine> engine;
  AudioSystem* audio = nullptr;
  SilentAudioDevice* device = nullptr;
  AudioManager* manager = nullptr;
};

TEST_F(RaceMix, TheEngineNotesPitchRisesWithTheEngineSpeed) {
  TestRoad::Build(3000.0f, 400.0f, 50.0f);
  VehiclePhysics* car = TestRoad::SpawnCar(VehicleTuning::FromPerformance(-12.0f));  // ALDA's rating
  VehicleSceneManager::Instance().RegisterPlayerVehicle(car);
  ASSERT_TRUE(AddRaceCarSounds(car->gameObject(), "ALDA"));  // a 1.6 L inline-four
  engine->loop().RunFrames(25);

  // Full throttle up through first gear, one second of sound at each of these engine speeds. The
  // note is a recording played faster or slower, so its loudest line moves with the engine speed, and
  // it is a harmonic of the firing rate (a four fires twice a turn).
  std::vector<std::pair<float, double>> readings;  // engine speed, loudest line
  for (float mark : {3300.0f, 4300.0f, 5300.0f}) {
    while (car->engineRPM() < mark && car->gear() == 0) {
      car->throttleInput = 1.0f;
      car->steerInput = std::clamp(-0.05f * car->transform()->position().x - 2.0f * car->transform()->forward().x, -1.0f, 1.0f);
      engine->loop().RunFrames(1);
    }
    ASSERT_EQ(car->gear(), 0) << "first gear ended before " << mark << " rpm";
    const float rpm = car->engineRPM();
    const std::vector<float> second = Render();
    const double coarse = testing_support::StrongestFrequency(second, kRate, 20.0, 800.0, 1.0);
    const double line = testing_support::StrongestFrequency(second, kRate, coarse - 1.0, coarse + 1.0, 0.05);
    const double firing = rpm / 60.0 * 2.0;
    SCOPED_TRACE(testing::Message() << rpm << " rpm, loudest line " << line << " Hz");
    const double harmonic = line / firing;
    EXPECT_NEAR(harmonic, std::round(harmonic), 0.04 * std::round(harmonic));
    readings.emplace_back(rpm, line);
  }
  ASSERT_EQ(readings.size(), 3u);
  // The same line all the way, at the pitch of the engine speed.
  for (const auto& [rpm, line] : readings) {
    EXPECT_NEAR(line / readings.front().second, rpm / readings.front().first, 0.02);
  }
  EXPECT_GT(readings.back().second, readings.front().second * 1.4);
}

TEST_F(RaceMix, TheMusicDipsByTheDuckingDepthUnderAnInterfaceSoundAndGoesQuietUnderTheCarStart) {
  Object* tune = Object::Create(AudioManager::kMusicObjectName);
  AudioSource* music = tune->AddComponent<AudioSource>();
  music->outputAudioMixerGroup = manager->musicAudioGroup;
  music->clip = AudioClipLibrary::Find(GameSounds::kRaceMusic);
  music->loop = true;
  music->volume = AudioManager::kOtherSceneMusicLevel;
  ASSERT_NE(music->clip, nullptr);
  const auto beep = AudioClipLibrary::Find(GameSounds::kCountdownBeep);
  ASSERT_NE(beep, nullptr);

  // The same stretch of music twice, the second time with the countdown beep from its start. The
  // bass and kick lie far below the beep (880 Hz and up), so the low lines show the music alone.
  auto lowBand = [](const std::vector<float>& samples, std::size_t from, std::size_t to) {
    const std::span<const float> window(samples.data() + from, to - from);
    double sum = 0.0;
    for (double f = 40.0; f <= 200.0; f += 10.0) sum += testing_support::ToneLevel(window, f, kRate);
    return sum;
  };
  const std::size_t from = kRate / 10, to = kRate / 5;  // 0.1 .. 0.2 s: the beep is on, the attack done
  music->Play();
  music->SetTime(2.0f);
  const std::vector<float> alone = Render(0.3);
  Render(1.0);  // the ducking lets go
  music->Play();
  music->SetTime(2.0f);
  manager->playSound(beep);
  const std::vector<float> under = Render(0.3);
  const double dip = Decibels::FromLinear(float(lowBand(under, from, to) / lowBand(alone, from, to)));
  EXPECT_NEAR(dip, GameMixer::kMusicDuckDecibels, 0.5);
  Render(1.0);
  EXPECT_EQ(manager->musicAudioGroup->duckDecibels(), 0.0f);

  // A car's engine start: the music goes out and stays out while the clip plays.
  music->SetTime(2.0f);
  const double before = testing_support::Rms(Render(1.0));
  manager->FadeMusicAndPlaySound(AudioClipLibrary::Find("ALDA_Start"));
  engine->loop().RunFrames(15);  // 0.3 s: faded out, the start sound on
  manager->effectsSource()->Stop();  // leave the music alone in what is measured
  const double during = testing_support::Rms(Render(0.5));
  EXPECT_LT(Decibels::FromLinear(float(during / before)), -60.0f);
}

}  // namespace
}  // namespace game
