#pragma once
// Engine side of a car: the simulation's ray-cast vehicle and the drivetrain that feeds it, run inside
// every physics step (after the drivers' FixedUpdate, before the contact phase).
#include "engine/physics/RayNeighbourhood.h"
#include "engine/vehicle/Gearbox.h"
#include "engine/vehicle/VehicleTuning.h"

#include <btBulletDynamicsCommon.h>

#include <memory>

namespace engine {

class PhysicsWorld;
class VehiclePhysics;

class VehicleDynamics : public btActionInterface, public btVehicleRaycaster {
 public:
  VehicleDynamics(VehiclePhysics& car, btRigidBody* chassis);
  ~VehicleDynamics() override;

  // Builds the wheels from the car's tuning (again after a tuning change).
  void Build();
  void Attach(PhysicsWorld* world);
  void Detach();

  // btActionInterface: one physics step.
  void updateAction(btCollisionWorld* world, btScalar dt) override;
  void debugDraw(btIDebugDraw*) override {}
  // btVehicleRaycaster: wheel probes see solid colliders other than the car itself.
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

  const Gearbox& gearbox() const { return gearbox_; }
  Gearbox& gearbox() { return gearbox_; }
  float engineRpm() const { return engineRpm_; }
  int groundedWheels() const;
  // How far the grounded tyres are past their grip in the last step: 0 gripping .. 1 sliding freely.
  float tyreSlide() const;
  void PlaceWheelModels();
  // Taken out of the simulation, standing still (see VehiclePhysics::mayRest).
  bool resting() const { return resting_; }

 private:
  void CountStepsAtRest(float drive, float brake, float dt);
  bool StaysAtRest() const;

  VehiclePhysics& car_;
  btRigidBody* chassis_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  RayNeighbourhood ground_;  // the road's triangles under the wheels, kept from step to step
  Gearbox gearbox_;
  float engineRpm_ = 0.0f;
  PhysicsWorld* world_ = nullptr;
  btVector3 lastPlace_{0, 0, 0};
  int stepsAtRest_ = 0;
  bool resting_ = false;
};

}  // namespace engine
