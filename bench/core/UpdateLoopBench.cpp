// The frame loop's cost per component Update, next to a plain loop of virtual calls over a vector.
// Both run the same work per call on 10,000 objects; the closing lines print both per-update figures
// and their ratio (the loop should cost at most twice the plain calls).
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/log/Log.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kObjects = 10000;

// The same small body in both programs under test.
inline void Spin(float& angle) { angle = angle * 0.999f + 0.5f; }

class Spinner : public engine::Component {
 public:
  void Update() override { Spin(angle); }
  float angle = 0.0f;
};

class PlainBase {
 public:
  virtual ~PlainBase() = default;
  virtual void Update() = 0;
};

class PlainSpinner : public PlainBase {
 public:
  void Update() override { Spin(angle); }
  float angle = 0.0f;
};

// A second kind, as any game has several: with a single overrider in the program the compiler turns
// the plain loop's calls into an inlined type check, and the comparison would no longer be with
// virtual calls. The engine's list holds more than one kind of component in the same way.
class PlainIdler : public PlainBase {
 public:
  void Update() override { benchmark::ClobberMemory(); }
};

void EngineLoopUpdate(benchmark::State& state) {
  engine::Log::SetConsole(false);
  engine::Engine engine;
  std::vector<Spinner*> spinners;
  for (int i = 0; i < kObjects; ++i)
    spinners.push_back(engine::Object::Create("spinner")->AddComponent<Spinner>());
  engine.loop().RunFrames(1);  // Start everything
  for (auto _ : state) engine.loop().Tick();
  benchmark::DoNotOptimize(spinners.front()->angle);
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(EngineLoopUpdate)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void PlainVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainBase>> owned;
  std::vector<PlainBase*> objects;
  owned.push_back(std::make_unique<PlainIdler>());
  owned.clear();
  for (int i = 0; i < kObjects; ++i) {
    owned.push_back(std::make_unique<PlainSpinner>());
    objects.push_back(owned.back().get());
  }
  for (auto _ : state) {
    for (PlainBase* o : objects) o->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(PlainVirtualLoop)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps each benchmark's median real time per iteration (the plain run's time when there are no
// repetitions), to print the per-update summary. The median keeps a busy machine's outliers out.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const bool single = run.run_type == Run::RT_Iteration;
      if (!(median || single) || run.iterations == 0) continue;
      const double secondsPerIteration = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      const std::string& name = run.run_name.function_name;
      if (median || !nanosecondsPerUpdate.count(name)) nanosecondsPerUpdate[name] = secondsPerIteration * 1e9 / kObjects;
    }
  }
  std::map<std::string, double> nanosecondsPerUpdate;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto& figures = reporter.nanosecondsPerUpdate;
  auto loop = figures.find("EngineLoopUpdate");
  auto plain = figures.find("PlainVirtualLoop");
  if (loop == figures.end() || plain == figures.end()) return 0;
  std::printf("\nengine loop:        %.3f ns per component Update (%d objects, whole frame, median)\n", loop->second, kObjects);
  std::printf("plain virtual loop: %.3f ns per call (median)\n", plain->second);
  std::printf("ratio:              %.2f (goal <= 2)\n", loop->second / plain->second);
  return 0;
}
