// Cost of one frame of N running move tweens.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/tween/Tweens.h"

#include <benchmark/benchmark.h>

namespace {

void BM_TweenFrame(benchmark::State& state) {
  engine::Log::SetConsole(false);
  engine::Engine engine;
  engine::Time::SetFixedDeltaTime(1000.0f);
  for (int i = 0; i < state.range(0); ++i) {
    engine::Transform* t = engine::Object::Create("t")->transform();
    // Endless yoyo loops keep every tween running for as long as frames are timed; a plain
    // one-second move could finish and leave later ticks with less to do.
    engine::Tweens::Move(t, {1, 2, 3}, 1.0f).SetLoops(-1, engine::LoopType::Yoyo);
  }
  for (auto _ : state) engine.loop().Tick();
  // One item is one tween in one frame: 50 iterations over 1000 tweens count as 50,000.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenFrame)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
