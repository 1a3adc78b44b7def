/*
 * Keeps a running maximum of the speed read each frame; while inputs is null the maximum stays
 * unchanged.
 */
#include "game/driving/TestChallenge.h"

#include "engine/log/Log.h"
#include "engine/vehicle/VehiclePhysics.h"

#include <algorithm>

namespace game {

void TestChallenge::Update() {
  if (inputs) maxSpeed = std::max(maxSpeed, inputs->speed());
}

void TestChallenge::End() { engine::Log::Info("Challenge ended. Your top speed : {}", maxSpeed); }

}  // namespace game
