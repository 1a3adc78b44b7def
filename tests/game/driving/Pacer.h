#pragma once
// A car the test moves at a steady speed straight down the circuit's start straight (z grows), held
// by the test rather than by its engine, with an AI driver that only reports its lane.
#include "DrivingWorld.h"

namespace game::testing {

struct Pacer {
  Object* car = nullptr;
  float kmh = 0;

  Pacer(DrivingWorld& world, int interface, int lane, float speedKmh) : kmh(speedKmh) {
    car = world.MakeCar("Pacer", interface, lane);
    car->GetComponent<Rigidbody>()->SetIsKinematic(true);
    auto* ai = car->AddComponent<AICarController>();
    ai->CurrRLN = lane;
  }

  // Call after the race has started: the pacer's own driver never drives.
  void Hold() { car->GetComponent<VehiclePhysics>()->canBeControlled = false; }

  void Advance() {
    // A kinematic move: the simulation derives the body's velocity from it.
    const Vector3 v = Vector3(0, 0, kmh / 3.6f);
    car->GetComponent<Rigidbody>()->MovePosition(car->transform()->position() + v * DrivingWorld::kStep);
  }
};

}  // namespace game::testing
