// A whole headless RACE: two AI-driven cars (the player's one as with the developer option playerIsAi),
// three laps of the circuit, timed as simulated seconds per wall second; beside it the same race's
// physics alone, the same cars fed the inputs their drivers gave (recorded in the race run, replayed
// so exactly that the cars end where the race left them), so the share of the game logic shows as a
// ratio; and the same replay with bare perception volumes on the cars, to part the volumes' cost from
// the drivers' own.
#include "SourceDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/PrefabRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/SphereCollider.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "engine/vehicle/VehicleTuning.h"
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/devoptions/DebugOptions.h"
#include "game/driving/AICarController.h"
#include "game/driving/PlayerCarController.h"
#include "game/race/FixedRaceGarage.h"
#include "game/race/RaceSequenceManager.h"
#include "game/track/RaceTrackManager.h"
#include "game/track/TrackModelObject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace game {
namespace {

using namespace engine;

constexpr float kStep = 0.02f;
constexpr int kLaps = 3;
constexpr const char* kTrack = "Circuit_ManagerA";

// The benchmark race's selection: three laps from interface 0 against one opponent.
struct BenchGarage : FixedRaceGarage {
  BenchGarage() {
    challenge.name = "Bench_Race";
    challenge.type = ChallengeType::RACE;
    challenge.lapNumber = kLaps;
    challenge.playerSpawnInterface = 0;
    challenge.aiSpawnInterface = 0;
    challenge.endChallengeInterface = 0;
  }
};

using Inputs = std::array<float, 3>;  // throttle, brake, steering

struct Race {
  BenchGarage garage;
  std::unique_ptr<Engine> engine;
  RaceTrackManager* track = nullptr;
  RaceSequenceManager* sequence = nullptr;
  std::vector<VehiclePhysics*> cars;
  std::vector<AICarController*> drivers;

  // withVolumes (without drivers): each car carries bare trigger volumes shaped like the AI's long-range
  // box and sphere, with no component listening, to show what the volumes cost the physics.
  explicit Race(bool withDrivers, bool withVolumes = false) : engine(std::make_unique<Engine>(GameLoopSettings{kStep, false})) {
    Log::SetConsole(false);
    Time::SetFixedDeltaTime(kStep);
    RegisterTrackModelPrefabs(std::string(CORSAVIA_SOURCE_DIR) + "/assets/tracks");
    Instantiate(kTrack);
    track = RaceTrackManager::instance();
    sequence = Object::Create("RaceSequence")->AddComponent<RaceSequenceManager>();
    sequence->InitializeTimeGaps();
    DebugOptions::Current().playerIsAi = true;  // the AI drives the player's car too
    for (int lane = 0; lane < 2; ++lane) {
      const RaceTrackManager_TrackInterface* at = track->GetInterface(lane == 0 ? 0 : 1);
      Object* car = Object::Create(lane == 0 ? "Player" : "Opponent");
      car->SetLayer(Layers::Car);
      RaycastHit hit;
      Vector3 p = at->GetRaceLineNode(lane)->position();
      if (Physics::Raycast(p + Vector3(0, 5, 0), Vector3::down, hit, 100.0f, LayerMask(1u << Layers::Road))) p = hit.point;
      car->transform()->SetPositionAndRotation(p + Vector3(0, 0.5f, 0), at->rotation());
      auto* vehicle = car->AddComponent<VehiclePhysics>();
      vehicle->ApplyTuning(VehicleTuning::FromPerformance(0));
      cars.push_back(vehicle);
      if (lane == 0) VehicleSceneManager::Instance().RegisterPlayerVehicle(vehicle);
      if (withDrivers) {
        // As the race launch leaves them with the AI driving the player's car: both drivers on the
        // player's car, its player driver switched off; the opponent's player driver removed.
        auto* player = car->AddComponent<PlayerCarController>();
        auto* ai = car->AddComponent<AICarController>();
        ai->isOpponent = true;
        ai->CurrRLN = lane;
        if (lane == 0) player->SetEnabled(false);
        else Object::DestroyImmediate(player);
        drivers.push_back(ai);
      } else if (withVolumes) {
        auto volume = [&](const char* name) {
          Object* o = Object::Create(name);
          o->SetLayer(Layers::CarTrigger);
          o->transform()->SetParent(car->transform(), false);
          return o;
        };
        auto* box = volume("Long Range")->AddComponent<BoxCollider>();
        box->SetIsTrigger(true);
        box->SetCenter({0, 1, 60});
        box->SetSize({22.24f, 10, 120});
        auto* ball = volume("Sphere")->AddComponent<SphereCollider>();
        ball->SetIsTrigger(true);
        ball->SetRadius(200);
      }
      if (!withDrivers) {
        // Held as the drivers hold their cars until the start: on the brakes, no reversing.
        vehicle->brakeInput = 1.0f;
        vehicle->allowAutoReverse = false;
      }
    }
    engine->loop().RunFrames(25);
    sequence->current(RaceSequence::COUNTDOWN);
    sequence->current(RaceSequence::DRIVE);
  }
  ~Race() { DebugOptions::Current().playerIsAi = false; }

  bool Finished() const {
    for (const AICarController* d : drivers) {
      if (!d->hasArrived) return false;
    }
    return true;
  }
};

// Steps of the recorded race, per step the inputs of each car.
std::vector<std::array<Inputs, 2>> g_recording;
// Where the race left the cars, to show how closely a replay followed it.
std::array<Vector3, 2> g_raceEnd;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// One whole race; records the drivers' inputs and where the cars ended. Returns the wall time. The runs
// stay out of line so that a profiler can tell the parts apart.
[[gnu::noinline]] double RunRace(bool& finished) {
  Race race(true);
  // The recording's memory is taken and touched before the clock starts: growing it during the race
  // would charge the benchmark's own bookkeeping (copies and page faults) to the game.
  constexpr std::size_t kLongest = 50 * 60 * 20;
  std::vector<std::array<Inputs, 2>> recording(kLongest);
  std::size_t steps = 0;
  const auto start = std::chrono::steady_clock::now();
  while (!race.Finished() && steps < kLongest) {
    race.engine->loop().RunFrames(1);
    std::array<Inputs, 2>& now = recording[steps++];
    for (int c = 0; c < 2; ++c) {
      const VehiclePhysics* v = race.cars[c];
      now[c] = {v->throttleInput, v->brakeInput, v->steerInput};
    }
  }
  const double wall = Seconds(start);
  finished = race.Finished();
  recording.resize(steps);
  g_recording = std::move(recording);
  for (int c = 0; c < 2; ++c) g_raceEnd[c] = race.cars[c]->transform()->position();
  return wall;
}

// The recorded race with the same cars fed the recorded inputs and no drivers. The drivers set a
// step's inputs in their fixed update, before the physics step uses them, so the replay sets step k's
// inputs before running frame k; at the start the drivers let their cars reverse again. Returns the
// wall time and how far the replayed cars end from where the race left them (near zero when the
// physics repeated the race, so both runs did the same work).
[[gnu::noinline]] double RunReplay(bool withVolumes, float& drift) {
  Race race(false, withVolumes);
  for (VehiclePhysics* v : race.cars) {
    v->canBeControlled = true;
    v->allowAutoReverse = true;
  }
  const auto start = std::chrono::steady_clock::now();
  for (const auto& step : g_recording) {
    for (int c = 0; c < 2; ++c) {
      race.cars[c]->throttleInput = step[c][0];
      race.cars[c]->brakeInput = step[c][1];
      race.cars[c]->steerInput = step[c][2];
    }
    race.engine->loop().RunFrames(1);
  }
  const double wall = Seconds(start);
  drift = 0;
  for (int c = 0; c < 2; ++c) drift = std::max(drift, Vector3::Distance(race.cars[c]->transform()->position(), g_raceEnd[c]));
  return wall;
}

void KeepBest(double& best, double wall) {
  if (best <= 0 || wall < best) best = wall;
}

// Each round runs the race, then its physics alone, then the physics with bare volumes, so a busy
// spell of the machine slows all three alike; the best time of each over the rounds is kept (the
// machine's other work only ever adds time). The machine's speed also drifts over seconds, which
// moves the bests of the parts apart, so the share is also given as the median of each round's own
// share, whose three runs lie within a second of each other.
// CORSAVIA_RACE_BENCH_ONLY=race|physics|volumes runs only that part after the first round (which runs
// the race to record it), for profiling one part on its own; the figures of the others stay empty.
void BM_RaceBesideItsPhysics(benchmark::State& state) {
  double race = 0, physics = 0, volumes = 0;
  float drift = 0, volumesDrift = 0;
  bool finished = false;
  const char* only = std::getenv("CORSAVIA_RACE_BENCH_ONLY");
  const auto runs = [&](const char* part) { return !only || std::strcmp(only, part) == 0; };
  bool recorded = false;
  std::vector<double> roundShares, roundVolumesShares;
  for (auto _ : state) {
    double raceWall = 0, physicsWall = 0, volumesWall = 0;
    if (runs("race") || !recorded) KeepBest(race, raceWall = RunRace(finished));
    recorded = true;
    if (runs("physics")) KeepBest(physics, physicsWall = RunReplay(false, drift));
    if (runs("volumes")) KeepBest(volumes, volumesWall = RunReplay(true, volumesDrift));
    if (!only) {
      roundShares.push_back((raceWall - physicsWall) / physicsWall);
      roundVolumesShares.push_back((volumesWall - physicsWall) / physicsWall);
    }
  }
  const auto median = [](std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
  };
  const double simulated = g_recording.size() * kStep;
  const double share = (race - physics) / physics;
  const double volumesShare = (volumes - physics) / physics;
  const double medianShare = median(roundShares);
  const double medianVolumesShare = median(roundVolumesShares);
  state.counters["finished"] = finished ? 1 : 0;
  state.counters["simulated_s"] = simulated;
  state.counters["race_x_realtime"] = simulated / race;
  state.counters["physics_x_realtime"] = simulated / physics;
  state.counters["logic_over_physics"] = share;
  state.counters["volumes_over_physics"] = volumesShare;
  state.counters["logic_over_physics_median"] = medianShare;
  state.counters["end_drift_m"] = std::max(drift, volumesDrift);
  std::printf("best of %d rounds: whole race %.0fx realtime; physics alone %.0fx realtime; game logic = %.1f %% "
              "of physics (the bare perception volumes alone cost %.1f %%); replays end %.3f m from the race\n",
              static_cast<int>(state.iterations()), simulated / race, simulated / physics, 100.0 * share,
              100.0 * volumesShare, std::max(drift, volumesDrift));
  if (!only)
    std::printf("median of the rounds' own shares: game logic = %.1f %% of physics (bare perception volumes %.1f %%)\n",
                100.0 * medianShare, 100.0 * medianVolumesShare);
}

BENCHMARK(BM_RaceBesideItsPhysics)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
}  // namespace game
