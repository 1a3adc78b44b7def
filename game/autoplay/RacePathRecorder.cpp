/*
 * Samples followed cars' positions on a step counter; cars_ and paths_ grow together, so one index
 * serves both.
 */
#include "game/autoplay/RacePathRecorder.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace game {

void RacePathRecorder::Follow(engine::Object* car, engine::Color32 colour) {
  if (!car) return;
  cars_.emplace_back(car);
  paths_.push_back(CarPath{colour, {}});
}

void RacePathRecorder::FixedUpdate() {
  // Steps 0, 10 and 20 pass, the first one included.
  if (steps_++ % kStepsPerSample != 0) return;
  for (std::size_t i = 0; i < cars_.size(); ++i) {
    if (engine::Object* car = cars_[i].get()) paths_[i].points.push_back(car->transform()->position());
  }
}

}  // namespace game
