// What the sound of a race costs a frame: the mix of one 33 ms frame (1600 stereo frames at 48 kHz)
// of the race tune, each car's two engine notes (resampled to their engine speeds) and its tyre
// squeal, an impact and the countdown beep on the interface, through the game's mixer with its
// ducking, from the committed sounds. Goal: at most 0.5 ms of the 33 ms frame.
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "game/frontend/GameMixer.h"
#include "game/frontend/GameSounds.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

AudioSource* Loop(const std::shared_ptr<AudioMixerGroup>& group, const std::string& clip, float pitch, float volume) {
  auto* source = Object::Create(clip)->AddComponent<AudioSource>();
  source->outputAudioMixerGroup = group;
  source->clip = AudioClipLibrary::Find(clip);
  source->loop = true;
  source->pitch = pitch;
  source->volume = volume;
  source->Play();
  return source;
}

void BM_RaceMixFrame(benchmark::State& state) {
  Log::SetConsole(false);
  Engine engine;
  AudioSystem* audio = AudioSystem::Install(engine, AudioOutput::Offline);
  const game::GameMixer mixer = game::GameMixer::Make();
  Loop(mixer.music, game::GameSounds::kRaceMusic, 1.0f, 0.4f);
  const char* cars[] = {"ALDA", "DAVI", "OSKA", "MIRO", "IVRA", "ESKO", "HUXE", "CORO"};
  std::vector<AudioSource*> impacts;
  for (int i = 0; i < state.range(0); ++i) {
    const std::string id = cars[i % 8];
    // Engine speeds that never line up with the recording's, so every note is resampled.
    Loop(mixer.cars, game::GameSounds::EngineNote(id), 1.37f + 0.11f * i, 0.5f);
    Loop(mixer.cars, game::GameSounds::EngineNoteOff(id), 1.37f + 0.11f * i, 0.2f);
    Loop(mixer.cars, game::GameSounds::kTyreSqueal, 1.03f, 0.1f);
    impacts.push_back(Object::Create("impacts")->AddComponent<AudioSource>());
    impacts.back()->outputAudioMixerGroup = mixer.cars;
  }
  auto* ui = Object::Create("interface")->AddComponent<AudioSource>();
  ui->outputAudioMixerGroup = mixer.interface;
  const auto beep = AudioClipLibrary::Find(game::GameSounds::kCountdownBeep);
  const auto impact = AudioClipLibrary::Find(game::GameSounds::kImpactLight);
  for (AudioSource* source : AudioSource::All()) {
    if (source->clip == nullptr && source->outputAudioMixerGroup != mixer.interface &&
        source->gameObject()->name() != "impacts") {
      state.SkipWithError("a sound of the race is missing from assets/Sounds");
      return;
    }
  }
  if (!beep || !impact) {
    state.SkipWithError("a sound of the race is missing from assets/Sounds");
    return;
  }
  int frame = 0;
  for (auto _ : state) {
    // A beep every half second and an impact every second keep the ducking and one-shots busy.
    if (frame % 15 == 0) ui->PlayOneShot(beep);
    if (frame % 30 == 0 && !impacts.empty()) impacts[frame / 30 % impacts.size()]->PlayOneShot(impact, 0.6f);
    audio->Render(1600);
    ++frame;
  }
}
// The time of an iteration is the cost of a frame. A RACE has two cars with sound (the player and the
// opponent); eight show the headroom.
BENCHMARK(BM_RaceMixFrame)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
