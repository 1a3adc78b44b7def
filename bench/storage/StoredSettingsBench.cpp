// What a stored setting costs: a write commits to disk before it returns, a read comes from memory.
#include "engine/log/Log.h"
#include "engine/storage/StoredSettings.h"
#include "tests/support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

namespace {

void BM_StoredSettingsSetInt(benchmark::State& state) {
  engine::Log::SetConsole(false);
  testing_support::TemporaryFolder folder;
  engine::StoredSettings settings(folder / "settings.db");
  int value = 0;
  for (auto _ : state) settings.SetInt("LastSelectedCar", ++value);
}
BENCHMARK(BM_StoredSettingsSetInt)->Unit(benchmark::kMicrosecond);

void BM_StoredSettingsGetFloat(benchmark::State& state) {
  engine::Log::SetConsole(false);
  testing_support::TemporaryFolder folder;
  engine::StoredSettings settings(folder / "settings.db");
  for (int i = 0; i < 200; ++i) settings.SetFloat("Challenge_" + std::to_string(i), static_cast<float>(i));
  for (auto _ : state) benchmark::DoNotOptimize(settings.GetFloat("Challenge_117"));
}
BENCHMARK(BM_StoredSettingsGetFloat)->Unit(benchmark::kNanosecond);

// A first start's load stores a few keys per default car and challenge at once.
void BM_StoredSettingsOpenWith200Keys(benchmark::State& state) {
  engine::Log::SetConsole(false);
  testing_support::TemporaryFolder folder;
  {
    engine::StoredSettings settings(folder / "settings.db");
    for (int i = 0; i < 200; ++i) settings.SetFloat("Challenge_" + std::to_string(i), static_cast<float>(i));
  }
  for (auto _ : state) {
    engine::StoredSettings settings(folder / "settings.db");
    benchmark::DoNotOptimize(settings.GetFloat("Challenge_3"));
  }
}
BENCHMARK(BM_StoredSettingsOpenWith200Keys)->Unit(benchmark::kMicrosecond);

}  // namespace
