#pragma once
// An engine stepping one fixed step per frame, a flat test road and a car on it, with small drivers.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/vehicle/TestRoad.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSettings.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace engine::testing {

struct ProvingGround {
  std::unique_ptr<Engine> engine;
  VehiclePhysics* car = nullptr;

  explicit ProvingGround(float performance = 0.0f, float roadLength = 2000.0f) {
    GameLoopSettings settings;
    settings.frameTime = 0.02;
    engine = std::make_unique<Engine>(settings);
    Time::SetFixedDeltaTime(0.02f);
    TestRoad::Build(roadLength, 400.0f, 50.0f);
    car = TestRoad::SpawnCar(VehicleTuning::FromPerformance(performance));
    Step(25);  // settle on the springs
  }

  void Step(int steps = 1) { engine->loop().RunFrames(steps); }

  // Runs steps with `driver` setting the inputs before each one, until it returns false (or the limit).
  int Drive(const std::function<bool()>& driver, int limit) {
    int steps = 0;
    while (steps < limit && driver()) {
      Step(1);
      ++steps;
    }
    return steps;
  }

  // Full throttle, straight down the road, until `kmh`.
  int AccelerateTo(float kmh, int limit = 50 * 40) {
    return Drive([&] {
      car->throttleInput = 1.0f;
      car->brakeInput = 0.0f;
      KeepStraight();
      return car->speed() < kmh;
    }, limit);
  }

  void KeepStraight() {
    const Transform* t = car->transform();
    car->steerInput = std::clamp(-(0.05f * t->position().x + 2.0f * t->forward().x), -1.0f, 1.0f);
  }

  // Throttle that holds a speed.
  void HoldSpeed(float kmh) {
    car->brakeInput = 0.0f;
    car->throttleInput = std::clamp((kmh - car->speed()) * 0.3f, 0.0f, 1.0f);
  }
};

}  // namespace engine::testing
