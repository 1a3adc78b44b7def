#pragma once
// A car's model on any car object (the garage's, a race car, a ghost, a traffic car): the body's parts
// on the object that holds its renderer, each wheel an object of its own that its physics places and
// spins (or that stays where the model puts it, on a car without physics), and brake lights that light
// while the car brakes.
//
//   game::AttachCarModel(body, "ALDA", vehiclePhysics);   // vehiclePhysics may be nullptr
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class ModelFilter;
class Object;
class VehiclePhysics;
}  // namespace engine

namespace game {

// Lights the brake lights of the body's model while the car brakes.
class CarLights : public engine::Component {
 public:
  engine::Ref<engine::VehiclePhysics> vehicle;
  engine::Ref<engine::ModelFilter> body;
  bool braking() const { return braking_; }
  void LateUpdate() override;

 private:
  bool braking_ = false;
};

// Gives `body` (an object with the car's MeshRenderer, or below one) the car's model. With a vehicle,
// the four wheels become child objects the vehicle places every step; without, one model holds them.
// In a run that draws nothing (headless) the filter stays empty: no model is read, no wheel is made.
// Answers the body's ModelFilter; a model without separate wheels is read when it is first drawn.
engine::ModelFilter* AttachCarModel(engine::Object* body, const std::string& carID, engine::VehiclePhysics* vehicle,
                                    bool separateWheels);

}  // namespace game
