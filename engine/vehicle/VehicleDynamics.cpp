#include "engine/vehicle/VehicleDynamics.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConversions.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleInputTape.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSettings.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kGravity = 9.81f;
constexpr float kAirDensity = 1.225f;
constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;
constexpr int kWheels = 4;
// A car that may rest is taken out of the simulation after standing this many steps on its brakes
// with next to no motion (m/s, rad/s).
constexpr int kStepsToRest = 25;
constexpr float kRestingSpeed = 0.02f;
constexpr float kRestingTurn = 0.02f;

bool IsFront(int wheel) { return wheel < 2; }
}  // namespace

VehicleDynamics::VehicleDynamics(VehiclePhysics& car, btRigidBody* chassis)
    : car_(car), chassis_(chassis), gearbox_(&car.tuning) {}

VehicleDynamics::~VehicleDynamics() { Detach(); }

void VehicleDynamics::Build() {
  const VehicleTuning& t = car_.tuning;
  gearbox_.SetTuning(&t);
  btRaycastVehicle::btVehicleTuning wheelTuning;
  wheelTuning.m_suspensionStiffness = t.suspensionStiffness;
  wheelTuning.m_suspensionCompression = t.suspensionCompressionDamping;
  wheelTuning.m_suspensionDamping = t.suspensionReboundDamping;
  wheelTuning.m_maxSuspensionTravelCm = t.suspensionTravel * 100.0f;
  wheelTuning.m_frictionSlip = t.tyreGrip;
  // Generous: the springs never bottom out through the force limit.
  wheelTuning.m_maxSuspensionForce = t.mass * kGravity * 10.0f;

  vehicle_ = std::make_unique<btRaycastVehicle>(wheelTuning, chassis_, this);
  vehicle_->setCoordinateSystem(0, 1, 2);  // x right, y up, z forward
  const btVector3 down(0, -1, 0);
  const btVector3 axle(-1, 0, 0);
  const Vector3 com = t.centerOfMass;
  for (int i = 0; i < kWheels; ++i) {
    const float x = (i % 2 == 0 ? -0.5f : 0.5f) * t.trackWidth;
    const float z = (IsFront(i) ? 0.5f : -0.5f) * t.wheelbase;
    // Wheel mounts in the chassis frame, whose origin is the centre of mass.
    const btVector3 mount(x - com.x, t.wheelMountHeight - com.y, z - com.z);
    btWheelInfo& wheel = vehicle_->addWheel(mount, down, axle, t.suspensionRestLength, t.wheelRadius, wheelTuning, IsFront(i));
    wheel.m_rollInfluence = t.rollInfluence;
  }
  vehicle_->resetSuspension();
}

void VehicleDynamics::Attach(PhysicsWorld* world) {
  if (world_ == world) return;
  Detach();
  world_ = world;
  if (world_) {
    chassis_->setActivationState(DISABLE_DEACTIVATION);
    world_->AddAction(this);
  }
}

void VehicleDynamics::Detach() {
  if (world_) world_->RemoveAction(this);
  world_ = nullptr;
}

void* VehicleDynamics::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
  if (!world_) return nullptr;
  RaycastHit hit;
  const LayerMask mask(LayerMask::DefaultRaycastLayers().value & ~(1u << Layers::CarTrigger));
  if (!world_->RaycastUnsynced(FromBullet(from), FromBullet(to), mask, chassis_, &hit, &ground_)) return nullptr;
  result.m_hitPointInWorld = ToBullet(hit.point);
  result.m_hitNormalInWorld = ToBullet(hit.normal);
  result.m_distFraction = hit.distance / static_cast<float>((to - from).length());
  return hit.collider;
}

int VehicleDynamics::groundedWheels() const {
  if (!vehicle_) return 0;
  int count = 0;
  for (int i = 0; i < vehicle_->getNumWheels(); ++i)
    if (vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact) ++count;
  return count;
}

float VehicleDynamics::tyreSlide() const {
  if (!vehicle_) return 0.0f;
  float slide = 0.0f;
  for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
    const btWheelInfo& wheel = vehicle_->getWheelInfo(i);
    // The friction solve leaves skidInfo below 1 where the tyre asked for more than its grip.
    if (wheel.m_raycastInfo.m_isInContact) slide = std::max(slide, 1.0f - float(wheel.m_skidInfo));
  }
  return std::clamp(slide, 0.0f, 1.0f);
}

void VehicleDynamics::updateAction(btCollisionWorld* /*world*/, btScalar dt) {
  if (!vehicle_ || dt <= 0) return;
  if (car_.inputTape) car_.inputTape->Pass(car_.throttleInput, car_.brakeInput, car_.steerInput);
  if (resting_ && StaysAtRest()) return;
  resting_ = false;
  // A car never falls asleep on its own: its drivers may press a pedal at any step.
  if (chassis_->getActivationState() != DISABLE_DEACTIVATION) chassis_->forceActivationState(DISABLE_DEACTIVATION);
  const VehicleTuning& t = car_.tuning;
  const VehicleSettings& settings = VehicleSettings::Instance();

  const btTransform& frame = chassis_->getWorldTransform();
  const btVector3 forward = frame.getBasis().getColumn(2);
  const btVector3 velocity = chassis_->getLinearVelocity();
  const float speedKmh = static_cast<float>(forward.dot(velocity)) * 3.6f;

  float drive = 0.0f;  // engine pedal
  float brake = 0.0f;  // 0..1
  float steer = std::clamp(car_.steerInput, -1.0f, 1.0f);
  if (car_.canBeControlled) {
    Gearbox::Input in;
    in.dt = static_cast<float>(dt);
    in.speedKmh = speedKmh;
    in.throttle = car_.throttleInput;
    in.brake = car_.brakeInput;
    in.autoReverse = settings.autoReverse && car_.allowAutoReverse;
    const Gearbox::Demand demand = gearbox_.Update(in);
    drive = demand.drive;
    brake = demand.brake;
  } else {
    gearbox_.Reset();
    brake = 1.0f;
  }

  // Engine: speed from the wheels, held up by clutch slip when pulling away; torque from the curve,
  // cut at the redline.
  const float wheelRpm = gearbox_.WheelDrivenRpm(speedKmh);
  const float slipRpm = t.idleRpm + (t.launchRpm - t.idleRpm) * std::min(drive, 1.0f);
  engineRpm_ = std::clamp(std::max(wheelRpm, car_.canBeControlled ? slipRpm : t.idleRpm), t.idleRpm, t.redlineRpm);
  float driveForce = 0.0f;  // along forward, total at the road
  if (drive > 0.0f && !gearbox_.changingGear() && wheelRpm < t.redlineRpm) {
    const float torque = t.torqueCurve.TorqueAt(engineRpm_) * drive;
    driveForce = torque * gearbox_.Ratio() * t.drivetrainEfficiency / t.wheelRadius;
  }
  float brakeForce = brake * t.brakeDeceleration * t.mass;
  // Engine braking when coasting in gear.
  if (drive <= 0.0f && car_.canBeControlled && !gearbox_.changingGear() && std::fabs(speedKmh) > 5.0f)
    brakeForce += t.engineBrakeDeceleration * t.mass;

  const float steerAngle = steer * t.SteerLockAt(speedKmh) * kRadiansPerDegree;
  const float movingSign = std::fabs(speedKmh) > 0.5f ? (speedKmh > 0 ? 1.0f : -1.0f) : (driveForce >= 0 ? 1.0f : -1.0f);
  for (int i = 0; i < kWheels; ++i) {
    const float driveShare = IsFront(i) ? t.frontDriveShare : 1.0f - t.frontDriveShare;
    const float brakeShare = IsFront(i) ? t.brakeFrontShare : 1.0f - t.brakeFrontShare;
    const float wheelDrive = driveForce * driveShare * 0.5f;
    const float wheelBrake = brakeForce * brakeShare * 0.5f;
    // The simulation takes either a drive force or a brake on a wheel: net them out.
    float engineForce = 0.0f, brakeImpulse = 0.0f;
    if (wheelBrake <= 0.0f) {
      engineForce = wheelDrive;
    } else if (wheelDrive == 0.0f) {
      brakeImpulse = wheelBrake * static_cast<float>(dt);
    } else {
      const float net = wheelDrive - movingSign * wheelBrake;
      if (net * wheelDrive > 0.0f) engineForce = net;
      else brakeImpulse = std::fabs(net) * static_cast<float>(dt);
    }
    vehicle_->applyEngineForce(engineForce, i);
    vehicle_->setBrake(brakeImpulse, i);
    vehicle_->setSteeringValue(IsFront(i) ? steerAngle : 0.0f, i);
  }

  // Air and rolling resistance, as an impulse (forces set here would be cleared before they act).
  const btScalar speed = velocity.length();
  if (speed > 0.01f) {
    const int grounded = groundedWheels();
    const btScalar resistance = 0.5f * kAirDensity * t.dragArea * speed * speed +
                                (grounded > 0 ? t.rollingResistance * t.mass * kGravity : 0.0f);
    btScalar impulse = resistance * dt;
    impulse = std::min(impulse, speed / chassis_->getInvMass());  // never more than stops the car
    chassis_->applyCentralImpulse(-velocity / speed * impulse);
  }

  vehicle_->updateVehicle(dt);
  CountStepsAtRest(drive, brake, static_cast<float>(dt));
}

void VehicleDynamics::CountStepsAtRest(float drive, float brake, float dt) {
  if (!car_.mayRest) {
    stepsAtRest_ = 0;
    return;
  }
  // Motion as the change of place since the last step: the velocity at this point still holds the
  // step's pull of gravity that the springs take back.
  const btVector3 place = chassis_->getWorldTransform().getOrigin();
  const float moved = static_cast<float>((place - lastPlace_).length());
  lastPlace_ = place;
  const bool still = drive <= 0.0f && brake > 0.0f && groundedWheels() == kWheels &&
                     moved < kRestingSpeed * dt && chassis_->getAngularVelocity().length() < kRestingTurn;
  stepsAtRest_ = still ? stepsAtRest_ + 1 : 0;
  if (stepsAtRest_ < kStepsToRest) return;
  // Asleep, the chassis is neither moved nor pulled down by gravity, so the springs need no work; a
  // contact or a push wakes it, and the car then drives on from where it stood.
  resting_ = true;
  stepsAtRest_ = 0;
  chassis_->setLinearVelocity(btVector3(0, 0, 0));
  chassis_->setAngularVelocity(btVector3(0, 0, 0));
  chassis_->forceActivationState(ISLAND_SLEEPING);
}

bool VehicleDynamics::StaysAtRest() const {
  return car_.mayRest && car_.throttleInput <= 0.0f && (car_.brakeInput > 0.0f || !car_.canBeControlled) &&
         chassis_->getActivationState() == ISLAND_SLEEPING;
}

void VehicleDynamics::PlaceWheelModels() {
  if (!vehicle_) return;
  for (int i = 0; i < kWheels && i < vehicle_->getNumWheels(); ++i) {
    Transform* model = car_.wheelModels[i];
    if (!model) continue;
    // The transform of the last step, as it is: working it out again here would change the wheel state
    // the next step starts from, so drawing the wheels would change how the car drives.
    const btTransform& w = vehicle_->getWheelInfo(i).m_worldTransform;
    model->SetPositionAndRotation(FromBullet(w.getOrigin()), FromBullet(w.getRotation()).normalized());
  }
}

}  // namespace engine
