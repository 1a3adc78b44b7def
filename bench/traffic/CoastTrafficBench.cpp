// A coast-road RACE (the player's car driven by the AI, as with the developer option playerIsAi, and
// one opponent) over the first 300 interfaces, with the road's portions streaming around the player:
// without traffic, with the traffic the design spawns, and with 30 traffic cars on the road. Prints
// each run's multiple of realtime, what a traffic car costs per physics step, and how much longer than
// the median frame the frames were in which a portion scene was loaded or unloaded. The multiples over
// the thread's CPU time are printed too: on a crowded machine the wall clock also counts waits for a core.
#include "SourceDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/PrefabRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "engine/vehicle/VehicleTuning.h"
#include "engine/vehicle/WaypointDriver.h"
#include "game/devoptions/DebugOptions.h"
#include "game/driving/AICarController.h"
#include "game/driving/PlayerCarController.h"
#include "game/race/FixedRaceGarage.h"
#include "game/race/RaceSequenceManager.h"
#include "game/scenes/GameScenes.h"
#include "game/streaming/RTLManager.h"
#include "game/track/RaceTrackManager.h"
#include "game/track/TrackModelObject.h"
#include "game/traffic/TrafficManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <memory>
#include <string>
#include <time.h>
#include <vector>

namespace game {
namespace {

using namespace engine;

constexpr float kStep = 0.02f;
constexpr int kEnd = 300;
constexpr int kLongest = 60 * 50 * 10;  // steps: ten minutes
constexpr const char* kTrack = "CoastRoad_ManagerA";

struct CoastGarage : FixedRaceGarage {
  CoastGarage() {
    challenge.name = "Bench_Coast";
    challenge.type = ChallengeType::RACE;
    challenge.lapNumber = 0;
    challenge.playerSpawnInterface = 1;
    challenge.aiSpawnInterface = 0;
    challenge.endChallengeInterface = kEnd;
    challenge.hasTraffic = true;
  }
};

enum class Traffic { none, design, thirty };

// CPU seconds this thread has used.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct RunFigures {
  double wall = 0;           // seconds
  double cpu = 0;            // seconds
  double simulated = 0;      // seconds
  double trafficCarSteps = 0;  // the sum over steps of the traffic cars on the road
  double worstPortionFrameOverMedian = 0;  // ms
  int portionFrames = 0;
  bool finished = false;
};

Vector3 OnRoad(const Vector3& p) {
  RaycastHit hit;
  if (Physics::Raycast(p + Vector3(0, 5, 0), Vector3::down, hit, 100.0f, LayerMask(1u << Layers::Default))) return hit.point + Vector3(0, 0.5f, 0);
  return p;
}

// The timed part of a race: frames until both cars arrive, each frame's length written down. Kept apart
// so a profiler can count it alone (callgrind --toggle-collect='*DriveToTheEnd*').
[[gnu::noinline]] int DriveToTheEnd(Engine& engine, const std::vector<AICarController*>& drivers, std::vector<double>& frames,
                                    RunFigures& figures, int& step) {
  auto before = std::chrono::steady_clock::now();
  const auto arrived = [&] { return drivers[0]->hasArrived && drivers[1]->hasArrived; };
  while (!arrived() && step < kLongest) {
    engine.loop().RunFrames(1);
    const auto now = std::chrono::steady_clock::now();
    frames[static_cast<std::size_t>(step)] = std::chrono::duration<double, std::milli>(now - before).count();
    before = now;
    figures.trafficCarSteps += static_cast<double>(WaypointDriver::Active().size());
    ++step;
  }
  return step;
}

[[gnu::noinline]] RunFigures RunRace(Traffic traffic) {
  CoastGarage garage;
  auto engine = std::make_unique<Engine>(GameLoopSettings{kStep, false});
  Log::SetConsole(false);
  Time::SetFixedDeltaTime(kStep);
  Random::Default().Seed(1);
  DebugOptions::Current().playerIsAi = true;
  RaceSequenceManager* sequence = Object::Create("RaceSequence")->AddComponent<RaceSequenceManager>();
  const TrackModelDressing dress = RegisterRaceTraffic();
  RegisterCoastStreaming();
  RegisterTrackModelPrefabs(std::string(CORSAVIA_SOURCE_DIR) + "/assets/tracks", dress);
  Instantiate(kTrack);
  RaceTrackManager* track = RaceTrackManager::instance();
  sequence->InitializeTimeGaps();
  RTLManager* streaming = Object::Create("RTLManager")->AddComponent<RTLManager>();
  streaming->raceTrackID = "SeaRoad";
  streaming->loadOnStart = false;
  SceneManager::LoadSceneAsync("SeaRoad_CORE", LoadSceneMode::Additive);
  SceneManager::LoadSceneAsync("SeaRoad_01", LoadSceneMode::Additive);

  std::vector<AICarController*> drivers;
  for (int who = 0; who < 2; ++who) {
    const RaceTrackManager_TrackInterface* at = track->GetInterface(who == 0 ? 1 : 0);
    Object* car = Object::Create(who == 0 ? "Player" : "Opponent");
    car->SetLayer(Layers::Car);
    car->transform()->SetPositionAndRotation(OnRoad(at->GetRaceLineNode(0)->position()), at->rotation());
    auto* vehicle = car->AddComponent<VehiclePhysics>();
    vehicle->ApplyTuning(VehicleTuning::FromPerformance(0));
    if (who == 0) VehicleSceneManager::Instance().RegisterPlayerVehicle(vehicle);
    auto* player = car->AddComponent<PlayerCarController>();
    auto* ai = car->AddComponent<AICarController>();
    ai->isOpponent = true;
    if (who == 0) player->SetEnabled(false);
    else Object::DestroyImmediate(player);
    drivers.push_back(ai);
  }
  TrafficManager* manager = track->gameObject()->GetComponent<TrafficManager>();
  if (traffic == Traffic::thirty) {
    // Thirty on the road at once: a pool of thirty, one placed every step until all are out, and none
    // sent back to the pool while the race lasts.
    manager->targetTrafficNumbers = 30;
    manager->minTimeBetweenSpawns = kStep;
    manager->randomSpawnVariance = 0;
    manager->minDistanceBetweenSpawns = 20;
    manager->spawnDistance = 40;
    manager->despawnDistance = 1e6f;
  }
  sequence->current(RaceSequence::SPAWN);
  engine->loop().RunFrames(100);  // the pool fills; the first portions load
  // The countdown, as in the game: the traffic is switched on and makes its pool while the cars wait;
  // the drive follows when it ends.
  sequence->current(RaceSequence::COUNTDOWN);
  manager->SetEnabled(traffic != Traffic::none);
  for (int i = 0; i < kLongest && sequence->current() == RaceSequence::COUNTDOWN; ++i) engine->loop().RunFrames(1);
  sequence->current(RaceSequence::DRIVE);

  // Frames in which a portion scene arrives or leaves.
  std::vector<char> portionFrame(kLongest, 0);
  int step = 0;
  auto mark = [&](Scene* scene) {
    if (scene && scene->name().rfind("SeaRoad_", 0) == 0 && step < kLongest) portionFrame[static_cast<std::size_t>(step)] = 1;
  };
  const CallbackId loaded = SceneManager::sceneLoaded().Add([&](Scene* s, LoadSceneMode) { mark(s); });
  const CallbackId unloaded = SceneManager::sceneUnloaded().Add([&](Scene* s) { mark(s); });
  std::vector<double> frames(kLongest, 0.0);
  RunFigures figures;
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ThreadCpuSeconds();
  DriveToTheEnd(*engine, drivers, frames, figures, step);
  figures.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  figures.cpu = ThreadCpuSeconds() - cpuStart;
  SceneManager::sceneLoaded().Remove(loaded);
  SceneManager::sceneUnloaded().Remove(unloaded);
  figures.simulated = step * kStep;
  figures.finished = drivers[0]->hasArrived && drivers[1]->hasArrived;
  frames.resize(static_cast<std::size_t>(step));
  std::vector<double> sorted = frames;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
  const double median = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
  for (int i = 0; i < step; ++i) {
    if (!portionFrame[static_cast<std::size_t>(i)]) continue;
    ++figures.portionFrames;
    figures.worstPortionFrameOverMedian = std::max(figures.worstPortionFrameOverMedian, frames[static_cast<std::size_t>(i)] - median);
  }
  DebugOptions::Current().playerIsAi = false;
  VehicleSceneManager::Instance().RegisterPlayerVehicle(nullptr);
  return figures;
}

void KeepBest(RunFigures& best, const RunFigures& run) {
  const double worst = std::max(best.worstPortionFrameOverMedian, run.worstPortionFrameOverMedian);
  const double cpu = best.cpu > 0 ? std::min(best.cpu, run.cpu) : run.cpu;
  if (best.wall <= 0 || run.wall < best.wall) best = run;
  best.worstPortionFrameOverMedian = worst;
  best.cpu = cpu;
}

// Each round runs the three races one after the other, so a busy spell slows them alike; the best wall
// time of each is kept, and the worst portion frame over all rounds.
// CORSAVIA_TRAFFIC_BENCH_ONLY=none|design|thirty runs only that race, for profiling it on its own.
void BM_CoastRaceWithTraffic(benchmark::State& state) {
  RunFigures none, design, thirty;
  const char* only = std::getenv("CORSAVIA_TRAFFIC_BENCH_ONLY");
  const auto runs = [&](const char* part) { return !only || std::strcmp(only, part) == 0; };
  for (auto _ : state) {
    if (runs("none")) KeepBest(none, RunRace(Traffic::none));
    if (runs("design")) KeepBest(design, RunRace(Traffic::design));
    if (runs("thirty")) KeepBest(thirty, RunRace(Traffic::thirty));
  }
  const auto multiple = [](const RunFigures& f) { return f.simulated / f.wall; };
  const auto cpuMultiple = [](const RunFigures& f) { return f.cpu > 0 ? f.simulated / f.cpu : 0.0; };
  const auto perStep = [](const RunFigures& f) { return f.wall / (f.simulated / kStep); };
  // What a traffic car costs per step: the run's extra time per step over the race without traffic,
  // divided by the cars on the road on average.
  const auto perCar = [&](const RunFigures& f) {
    const double steps = f.simulated / kStep;
    const double cars = f.trafficCarSteps / steps;
    return cars > 0 ? (perStep(f) - perStep(none)) / cars * 1e6 : 0.0;
  };
  const double designOver = perStep(design) / perStep(none) - 1.0;
  const double designCpuOver = none.cpu > 0 && design.cpu > 0 ? (design.cpu / design.simulated) / (none.cpu / none.simulated) - 1.0 : 0.0;
  state.counters["none_x_realtime"] = multiple(none);
  state.counters["design_x_realtime"] = multiple(design);
  state.counters["thirty_x_realtime"] = multiple(thirty);
  state.counters["thirty_cpu_x_realtime"] = cpuMultiple(thirty);
  state.counters["design_over_none"] = designOver;
  state.counters["us_per_traffic_car_step"] = perCar(thirty);
  state.counters["portion_frame_over_median_ms"] = std::max({none.worstPortionFrameOverMedian, design.worstPortionFrameOverMedian, thirty.worstPortionFrameOverMedian});
  std::printf("coast race to interface %d, best of %d rounds (%s):\n", kEnd, static_cast<int>(state.iterations()),
              none.finished && design.finished && thirty.finished ? "every race finished" : "A RACE DID NOT FINISH");
  std::printf("  no traffic:      %.0fx realtime (%.0fx over CPU time)\n", multiple(none), cpuMultiple(none));
  std::printf("  design traffic:  %.0fx realtime (%.0fx over CPU time), %.1f traffic cars on the road on average, %+.1f %% per step over no traffic (%+.1f %% in CPU time)\n",
              multiple(design), cpuMultiple(design), design.trafficCarSteps / (design.simulated / kStep), 100.0 * designOver,
              100.0 * designCpuOver);
  std::printf("  30 traffic cars: %.0fx realtime (%.0fx over CPU time), %.1f on the road on average, %.2f us per traffic car per step\n",
              multiple(thirty), cpuMultiple(thirty), thirty.trafficCarSteps / (thirty.simulated / kStep), perCar(thirty));
  std::printf("  frames with a portion loaded or unloaded: at most %.2f ms longer than the median frame (%d, %d and %d such frames)\n",
              std::max({none.worstPortionFrameOverMedian, design.worstPortionFrameOverMedian, thirty.worstPortionFrameOverMedian}),
              none.portionFrames, design.portionFrames, thirty.portionFrames);
}

BENCHMARK(BM_CoastRaceWithTraffic)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace game
