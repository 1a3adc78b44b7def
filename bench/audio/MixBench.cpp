// Cost of mixing one 60 Hz frame (800 stereo frames at 48 kHz) of N looping sources, half of them
// resampled from 22.05 kHz.
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/log/Log.h"

#include <benchmark/benchmark.h>

namespace {

void BM_MixFrame(benchmark::State& state) {
  engine::Log::SetConsole(false);
  engine::Engine engine;
  engine::AudioSystem* audio = engine::AudioSystem::Install(engine, engine::AudioOutput::Offline);
  auto native = engine::AudioClip::Tone("native", 440.0f, 1.0f);
  auto low = engine::AudioClip::Tone("low", 440.0f, 1.0f, 1.0f, 22050);
  for (int i = 0; i < state.range(0); ++i) {
    auto* source = engine::Object::Create("source")->AddComponent<engine::AudioSource>();
    source->clip = i % 2 ? low : native;
    source->loop = true;
    source->volume = 0.1f;
    source->Play();
  }
  for (auto _ : state) audio->Render(800);
  state.SetItemsProcessed(state.iterations() * state.range(0) * 800);
}
BENCHMARK(BM_MixFrame)->Arg(1)->Arg(8)->Arg(32);

}  // namespace
