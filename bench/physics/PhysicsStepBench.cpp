// Cost of one fixed step per car: a pack of cars lapping a 2 km ring road (a triangle mesh 12 m wide, cut
// every metre) with 1, 2 and 6 cars, next to the same world without cars and an empty world, all in one
// run; then the same with each car's perception trigger volumes.
// The per-car figure is (step with cars - step of the road alone) / cars.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/vehicle/TestRoad.h"
#include "engine/vehicle/VehiclePhysics.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace engine {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kLength = 2000.0f;
constexpr float kRadius = kLength / (2.0f * kPi);
constexpr float kWidth = 12.0f;

std::unique_ptr<Engine> MakeEngine() {
  GameLoopSettings settings;
  settings.frameTime = 0.02;
  auto engine = std::make_unique<Engine>(settings);
  Time::SetFixedDeltaTime(0.02f);
  PhysicsWorld::Current();
  return engine;
}

void BuildRing() {
  Object* road = Object::Create("Ring Road");
  road->SetLayer(Layers::Road);
  const int segments = static_cast<int>(kLength);  // one metre each
  constexpr int across = 3;
  std::vector<Vector3> vertices;
  std::vector<int> indices;
  for (int i = 0; i < segments; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    for (int j = 0; j <= across; ++j) {
      const float r = kRadius - kWidth * 0.5f + kWidth * static_cast<float>(j) / across;
      vertices.push_back({r * std::cos(a), 0.0f, r * std::sin(a)});
    }
  }
  for (int i = 0; i < segments; ++i) {
    const int row = i * (across + 1), next = ((i + 1) % segments) * (across + 1);
    for (int j = 0; j < across; ++j) indices.insert(indices.end(), {row + j, next + j, next + j + 1, row + j, next + j + 1, row + j + 1});
  }
  road->AddComponent<MeshCollider>()->SetMesh(std::move(vertices), std::move(indices));
}

// A pack of cars 30 m apart, heading along increasing angle round the ring.
std::vector<VehiclePhysics*> SpawnCars(int count) {
  std::vector<VehiclePhysics*> cars;
  for (int i = 0; i < count; ++i) {
    const float a = 30.0f / kRadius * static_cast<float>(i);
    const Vector3 position(kRadius * std::cos(a), 0.0f, kRadius * std::sin(a));
    const Vector3 tangent(-std::sin(a), 0.0f, std::cos(a));
    cars.push_back(TestRoad::SpawnCar(VehicleTuning::FromPerformance(0), position, Quaternion::LookRotation(tangent)));
  }
  return cars;
}

// What a racing car carries for its AI's perception: a long box ahead and a 200 m sphere, both
// trigger volumes on "Car Trigger", with a component that hears every stay.
struct StayCounter : Component {
  long stays = 0;
  void OnTriggerStay(Collider*) override { ++stays; }
};

std::vector<StayCounter*> g_counters;

void AddSensors(VehiclePhysics* car) {
  Object* front = Object::Create("Front Trigger");
  front->SetLayer(Layers::CarTrigger);
  front->transform()->SetParent(car->transform(), false);
  auto* box = front->AddComponent<BoxCollider>();
  box->SetIsTrigger(true);
  box->SetCenter({0, 1, 17.4f});
  box->SetSize({2.34f, 10.37f, 30});
  g_counters.push_back(front->AddComponent<StayCounter>());
  Object* sphere = Object::Create("Sphere Trigger");
  sphere->SetLayer(Layers::CarTrigger);
  sphere->transform()->SetParent(car->transform(), false);
  auto* ball = sphere->AddComponent<SphereCollider>();
  ball->SetIsTrigger(true);
  ball->SetRadius(200);
  g_counters.push_back(sphere->AddComponent<StayCounter>());
}

// Follows the ring at about 100 km/h.
void Drive(const std::vector<VehiclePhysics*>& cars) {
  for (VehiclePhysics* car : cars) {
    const Vector3 p = car->transform()->position();
    const float a = std::atan2(p.z, p.x) + 20.0f / kRadius;
    const Vector3 aim(kRadius * std::cos(a), 0.0f, kRadius * std::sin(a));
    const Vector3 to = (aim - p).normalized();
    const Vector3 forward = car->transform()->forward();
    const float side = Vector3::Cross(forward, to).y;  // > 0: aim lies to the right
    car->steerInput = std::clamp(side * 4.0f, -1.0f, 1.0f);
    car->throttleInput = std::clamp((100.0f - car->speed()) * 0.2f, 0.0f, 1.0f);
    car->brakeInput = 0.0f;
  }
}

double SecondsPerStep(Engine& engine, const std::vector<VehiclePhysics*>& cars, int steps) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < steps; ++i) {
    Drive(cars);
    engine.loop().RunFrames(1);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / steps;
}

void BM_EmptyWorldStep(benchmark::State& state) {
  auto engine = MakeEngine();
  for (auto _ : state) engine->loop().RunFrames(1);
}
BENCHMARK(BM_EmptyWorldStep);

void BM_RoadOnlyStep(benchmark::State& state) {
  auto engine = MakeEngine();
  BuildRing();
  for (auto _ : state) engine->loop().RunFrames(1);
}
BENCHMARK(BM_RoadOnlyStep);

void CarsOnRoad(benchmark::State& state, bool sensors) {
  const int count = static_cast<int>(state.range(0));
  double roadOnly = 0.0;
  {
    auto engine = MakeEngine();
    BuildRing();
    SecondsPerStep(*engine, {}, 200);
    roadOnly = SecondsPerStep(*engine, {}, 2000);
  }
  auto engine = MakeEngine();
  BuildRing();
  const std::vector<VehiclePhysics*> cars = SpawnCars(count);
  g_counters.clear();
  if (sensors)
    for (VehiclePhysics* car : cars) AddSensors(car);
  SecondsPerStep(*engine, cars, 250);  // up to speed and settled
  double total = 0.0;
  long steps = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Drive(cars);
    engine->loop().RunFrames(1);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++steps;
  }
  const double perStep = total / static_cast<double>(std::max(steps, 1L));
  state.counters["us_per_car"] = (perStep - roadOnly) * 1e6 / count;
  state.counters["road_only_us"] = roadOnly * 1e6;
  float slowest = 1e9f;
  for (VehiclePhysics* car : cars) slowest = std::min(slowest, car->speed());
  state.counters["slowest_kmh"] = slowest;  // the cars really drive
  if (sensors) {
    long stays = 0;
    for (StayCounter* counter : g_counters) stays += counter->stays;
    state.counters["stays_per_step"] = static_cast<double>(stays) / static_cast<double>(std::max(steps, 1L));
  }
}
void BM_CarsOnRoadStep(benchmark::State& state) { CarsOnRoad(state, false); }
BENCHMARK(BM_CarsOnRoadStep)->Arg(1)->Arg(2)->Arg(6);

// The same with each car's perception volumes.
void BM_CarsWithSensorsStep(benchmark::State& state) { CarsOnRoad(state, true); }
BENCHMARK(BM_CarsWithSensorsStep)->Arg(1)->Arg(2)->Arg(6);

}  // namespace
}  // namespace engine
