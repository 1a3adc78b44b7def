// Costs of the track model's per-step steering query and of the section search, on the coast road.
#include "SourceDir.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "game/track/RaceTrackManager.h"
#include "game/track/TrackModelFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

using namespace game;

const RaceTrackManager& CoastRoad() {
  static RaceTrackManager* track = [] {
    engine::Log::SetConsole(false);
    auto* t = new RaceTrackManager();
    TrackModelFeatures features;
    std::filesystem::path file = std::filesystem::path(CORSAVIA_SOURCE_DIR) / "assets/tracks/CoastRoad_ManagerA.json";
    if (!TrackModelFile::Load(file, *t, features)) std::abort();
    return t;
  }();
  return *track;
}

struct CarSample {
  int target;
  int lane;
  Vector3 position;
};

// Cars part way along a forward lane of random sections.
std::vector<CarSample> Cars(const RaceTrackManager& track, int count) {
  engine::Random random(11);
  std::vector<CarSample> cars;
  const int n = track.GetInterfaceCount();
  for (int c = 0; c < count; ++c) {
    int i = random.Range(0, n);
    const RaceTrackManager_TrackInterface& b = *track.GetInterface(i);
    const RaceTrackManager_TrackInterface& a = *track.GetInterface((i == 0 ? n : i) - 1);
    int lane = b.raceLineNodeCount() - 1;
    Vector3 p = Vector3::Lerp(a.GetMatchingRaceLineNode(lane)->position(), b.GetRaceLineNode(lane)->position(),
                              random.Range(0.0f, 1.0f)) + Vector3::up * 0.5f;
    cars.push_back({i, lane, p});
  }
  return cars;
}

void BM_GetRoadAheadDirection(benchmark::State& state) {
  const RaceTrackManager& track = CoastRoad();
  std::vector<CarSample> cars = Cars(track, 1024);
  size_t next = 0;
  bool merge = false;
  float mergeDistance = 0.0f;
  for (auto _ : state) {
    const CarSample& car = cars[next++ & 1023];
    Vector3 target = track.GetRoadAheadDirection(car.target, car.lane, car.lane, 1.0f, car.position, 20.0f, merge,
                                                 mergeDistance, 150.0f);
    benchmark::DoNotOptimize(target);
    benchmark::DoNotOptimize(merge);
  }
}
BENCHMARK(BM_GetRoadAheadDirection);

void BM_GetRoadAheadDirectionReverse(benchmark::State& state) {
  const RaceTrackManager& track = CoastRoad();
  std::vector<CarSample> cars = Cars(track, 1024);
  size_t next = 0;
  bool merge = false;
  float mergeDistance = 0.0f;
  const int n = track.GetInterfaceCount();
  for (auto _ : state) {
    const CarSample& car = cars[next++ & 1023];
    // Driving the oncoming lane: the target is the interface behind in ring order.
    int target = (car.target == 0 ? n : car.target) - 1;
    Vector3 p = track.GetRoadAheadDirection(target, 0, 0, 1.0f, car.position, 20.0f, merge, mergeDistance, 150.0f, true);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_GetRoadAheadDirectionReverse);

// A position on the road: the search stops at its section, on average half way round the ring.
void BM_GetInterfaceOnTheRoad(benchmark::State& state) {
  const RaceTrackManager& track = CoastRoad();
  std::vector<CarSample> cars = Cars(track, 1024);
  size_t next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(track.GetInterface(cars[next++ & 1023].position));
  state.counters["interfaces"] = track.GetInterfaceCount();
}
BENCHMARK(BM_GetInterfaceOnTheRoad);

// A position off the road: every section is tested, so the time per call over the interface count is
// the cost of one section test.
void BM_GetInterfaceOffTheRoad(benchmark::State& state) {
  const RaceTrackManager& track = CoastRoad();
  const Vector3 off(5000.0f, 0.0f, -5000.0f);
  for (auto _ : state) benchmark::DoNotOptimize(track.GetInterface(off));
  state.counters["interfaces"] = track.GetInterfaceCount();
  state.counters["ns_per_interface"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * track.GetInterfaceCount(),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GetInterfaceOffTheRoad);

}  // namespace
