/*
 * Measures a car by driving it in a private Engine in steps of 0.02 s. Each Session builds a road,
 * spawns the car and lets it settle; Drive then sets pedals and steering before every frame.
 * RunDyno uses one session for acceleration and top speed and another for braking, and the first
 * must be destroyed before the second can make its Engine.
 */
#include "engine/vehicle/Dyno.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/vehicle/TestRoad.h"
#include "engine/vehicle/VehiclePhysics.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

namespace engine {
namespace {

constexpr float kStep = 0.02f;
constexpr float kRoadLength = 9000.0f;
constexpr int kMaxTopSpeedSteps = 150 * 50;  // 150 s of full throttle at most

// Holds the car on the road's centre line, pointing down the road.
void KeepStraight(VehiclePhysics* car) {
  const Transform* t = car->transform();
  const float offset = t->position().x;
  const float heading = t->forward().x;
  // Steers against both offset and heading: 1 m to the right and pointing straight gives -0.05.
  // The heading term damps the swing back to the line.
  car->steerInput = std::clamp(-(0.05f * offset + 2.0f * heading), -1.0f, 1.0f);
}

struct Session {
  std::unique_ptr<Engine> engine;
  VehiclePhysics* car = nullptr;

  explicit Session(const VehicleTuning& tuning) {
    // Leaves engine and car null, so callers must check engine before they use Drive.
    if (Engine::Current()) return;
    GameLoopSettings settings;
    settings.frameTime = kStep;
    engine = std::make_unique<Engine>(settings);
    Time::SetFixedDeltaTime(kStep);
    TestRoad::Build(kRoadLength, 30.0f, 50.0f);
    car = TestRoad::SpawnCar(tuning);
    Drive(0.0f, 0.0f, 25);  // settle on the springs
  }
  void Drive(float throttle, float brake, int steps) {
    for (int i = 0; i < steps; ++i) {
      car->throttleInput = throttle;
      car->brakeInput = brake;
      KeepStraight(car);
      engine->loop().RunFrames(1);
    }
  }
};

}  // namespace

DynoFigures RunDyno(const VehicleTuning& tuning) {
  DynoFigures figures;
  {
    Session run(tuning);
    if (!run.engine) {
      Log::Error("Dyno: an Engine is already running");
      return figures;
    }
    // Full throttle from standstill: the 100 km/h mark, then on until the speed stops rising.
    int steps = 0;
    float best = 0.0f;
    int bestStep = 0;
    bool passedHundred = false;
    while (steps < kMaxTopSpeedSteps) {
      const float before = run.car->speed();
      run.Drive(1.0f, 0.0f, 1);
      ++steps;
      const float now = run.car->speed();
      if (!passedHundred && now >= 100.0f) {
        passedHundred = true;
        // Between the two steps, where the speed crossed 100.
        const float f = now > before ? (100.0f - before) / (now - before) : 1.0f;
        // If step 200 goes from 99 to 101 km/h, f is 0.5 and the time is 199.5 * 0.02 = 3.99 s.
        figures.zeroToHundredSeconds = (static_cast<float>(steps - 1) + f) * kStep;
      }
      // A new best must beat the old by more than 0.1 km/h, so small wobbles near the top do not
      // restart the 5 s wait.
      if (now > best + 0.1f) {
        best = now;
        bestStep = steps;
      }
      if (steps - bestStep > 5 * 50) break;  // no gain for 5 s: settled
    }
    // best can trail the real speed by up to 0.1 km/h, so the last speed counts too.
    figures.topSpeedKmh = std::max(best, run.car->speed());
    // ok stays false here, though the top speed is filled in.
    if (!passedHundred) return figures;
  }
  {
    Session run(tuning);
    while (run.car->speed() < 103.0f) run.Drive(1.0f, 0.0f, 1);
    while (run.car->speed() > 100.0f) run.Drive(0.0f, 0.0f, 1);
    // The car has coasted back to 100 km/h or just under; the road runs along z, so the difference
    // in z is the braking distance.
    const float start = run.car->transform()->position().z;
    int guard = 0;
    while (run.car->speed() > 0.1f && guard++ < 50 * 30) run.Drive(0.0f, 1.0f, 1);
    figures.hundredToZeroMetres = run.car->transform()->position().z - start;
  }
  figures.ok = true;
  return figures;
}

std::string DynoLine(const DynoFigures& f) {
  return fmt::format("0-100 km/h: {:.2f} s, top speed: {:.1f} km/h, 100-0 km/h: {:.1f} m", f.zeroToHundredSeconds,
                     f.topSpeedKmh, f.hundredToZeroMetres);
}

}  // namespace engine
