/*
 * Joins a car object to its rigidbody and its drivetrain simulation. Awake sets up the body and
 * builds the simulation, enabling and disabling attach it to and detach it from the physics world,
 * and LateUpdate moves the wheel models. The readouts combine body velocity with simulation state
 * and give zero or false before Awake has run. Spawn and player collision events go out through
 * the scene manager.
 */
#include "engine/vehicle/VehiclePhysics.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleDynamics.h"
#include "engine/vehicle/VehicleSceneManager.h"

#include <algorithm>
#include <cmath>

namespace engine {

VehiclePhysics::VehiclePhysics() = default;
VehiclePhysics::~VehiclePhysics() = default;

void VehiclePhysics::Awake() {
  Object* car = gameObject();
  body_ = car->GetComponent<Rigidbody>();
  if (!body_) body_ = car->AddComponent<Rigidbody>();
  // A collider of any kind already on the object is kept; the tuning's box is added only when
  // there is none.
  if (!car->GetComponent<Collider>()) {
    auto* box = car->AddComponent<BoxCollider>();
    box->SetSize(tuning.bodySize);
    box->SetCenter(tuning.bodyCenter);
  }
  body_->SetMass(tuning.mass);
  body_->SetCenterOfMass(tuning.centerOfMass);
  body_->SetDrag(0.0f);
  body_->SetAngularDrag(0.05f);
  // The simulation holds on to this Bullet body, so the Rigidbody has to exist first.
  dynamics_ = std::make_unique<VehicleDynamics>(*this, body_->bulletBody());
  dynamics_->Build();
}

void VehiclePhysics::ApplyTuning(const VehicleTuning& newTuning) {
  tuning = newTuning;
  // Before Awake the tuning is just stored, and Awake then applies it.
  if (!body_ || !dynamics_) return;
  body_->SetMass(tuning.mass);
  body_->SetCenterOfMass(tuning.centerOfMass);
  // This resizes whichever box collider the lookup finds, even one that Awake did not add.
  if (auto* box = gameObject()->GetComponent<BoxCollider>()) {
    box->SetSize(tuning.bodySize);
    box->SetCenter(tuning.bodyCenter);
  }
  // Wheel mounts, springs and grip are copied from the tuning when built, so new values need a
  // rebuild.
  dynamics_->Build();
}

void VehiclePhysics::OnEnable() {
  ++enabledChanges_;
  if (!dynamics_) return;
  // Gearbox state from before a disable does not carry over into the next run.
  dynamics_->gearbox().Reset();
  dynamics_->Attach(PhysicsWorld::Current());
}

void VehiclePhysics::OnDisable() {
  ++enabledChanges_;
  if (dynamics_) dynamics_->Detach();
}

void VehiclePhysics::Start() { VehicleSceneManager::Instance().onPlayerSpawned.Invoke(this); }

void VehiclePhysics::OnDestroy() {
  VehicleSceneManager& manager = VehicleSceneManager::Instance();
  // The manager must not go on naming a destroyed car as the player's; another car's registration
  // is left alone.
  if (manager.activePlayerVehicle() == this) manager.RegisterPlayerVehicle(nullptr);
}

void VehiclePhysics::LateUpdate() {
  if (dynamics_ && (wheelModels[0] || wheelModels[1] || wheelModels[2] || wheelModels[3])) dynamics_->PlaceWheelModels();
}

void VehiclePhysics::OnCollisionEnter(const Collision& collision) {
  VehicleSceneManager& manager = VehicleSceneManager::Instance();
  if (manager.activePlayerVehicle() == this) manager.onPlayerCollision.Invoke(this, collision);
}

float VehiclePhysics::speed() const {
  if (!body_) return 0.0f;
  // Signed: positive forwards, negative in reverse, and sideways motion does not count. 10 m/s
  // straight ahead reads 36 km/h.
  return Vector3::Dot(body_->velocity(), body_->forward()) * 3.6f;
}

int VehiclePhysics::gear() const { return dynamics_ && canBeControlled ? dynamics_->gearbox().gear() : 0; }

int VehiclePhysics::gearDirection() const {
  if (!dynamics_ || !canBeControlled) return 0;
  return dynamics_->gearbox().direction();
}

bool VehiclePhysics::changingGear() const { return dynamics_ && dynamics_->gearbox().changingGear(); }

float VehiclePhysics::engineRPM() const { return dynamics_ ? dynamics_->engineRpm() : 0.0f; }

int VehiclePhysics::groundedWheels() const { return dynamics_ ? dynamics_->groundedWheels() : 0; }

float VehiclePhysics::wheelSlip() const {
  // In the air there is no tyre contact, so sideways flight is not slip.
  if (!dynamics_ || !body_ || dynamics_->groundedWheels() == 0) return 0.0f;
  // A drift: sideways speed beyond a little give of the tyres, against the speed along.
  constexpr float kSidewaysGive = 1.0f;  // m/s
  constexpr float kFullSlideSideways = 6.0f;
  const float sideways = std::fabs(Vector3::Dot(body_->velocity(), body_->rotation() * Vector3::right));
  // 4 m/s sideways gives (4 - 1) / 6 = 0.5, and full drift is reached at 7 m/s.
  const float drift = std::clamp((sideways - kSidewaysGive) / kFullSlideSideways, 0.0f, 1.0f);
  // The larger of the two wins, so wheels sliding while the car runs straight still count.
  return std::max(drift, dynamics_->tyreSlide());
}

}  // namespace engine
