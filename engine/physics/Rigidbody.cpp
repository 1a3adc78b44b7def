/*
 * Wraps one Bullet rigid body whose frame sits at the centre of mass, while callers deal in the
 * pose of the object. Velocities, forces and damping go straight to the Bullet body. Changes of
 * mass, centre of mass, kinematic state or gravity use only set flags in BodyState, which the
 * world's sync takes in later. Enabling registers the body with the current PhysicsWorld and
 * disabling takes it out; outside the world, pose queries answer from the transform.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/internal/PhysicsInternals.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Rigidbody::Rigidbody() : state_(std::make_unique<BodyState>()) {
  state_->owner = this;
  // The null argument means no motion state, so poses are read from and written to the body
  // directly.
  btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, &state_->empty, btVector3(0.1f, 0.1f, 0.1f));
  info.m_friction = 0.6f;
  info.m_restitution = 0.0f;
  state_->body = std::make_unique<btRigidBody>(info);
  state_->sim.body = state_.get();
  state_->sim.isBody = true;
  state_->body->setUserPointer(&state_->sim);
  state_->body->setDamping(drag_, angularDrag_);
  // Fast cars against thin walls: sweep a small sphere between poses.
  state_->body->setCcdMotionThreshold(0.5f);
  // Bullet sweeps only when one step moves the body further than the threshold of 0.5: with a step
  // of 0.02 s, for example, that is above 25 units per second.
  state_->body->setCcdSweptSphereRadius(0.2f);
}

Rigidbody::~Rigidbody() {
  if (world_ && state_->inWorld) world_->RemoveBody(this);
}

void Rigidbody::OnEnable() {
  world_ = PhysicsWorld::Current();
  if (world_) world_->AddBody(this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->RemoveBody(this);
  world_ = nullptr;
  // A body switched off and on again (a pooled car) starts still where it is put.
  state_->body->setLinearVelocity(btVector3(0, 0, 0));
  state_->body->setAngularVelocity(btVector3(0, 0, 0));
  state_->body->clearForces();
}

btRigidBody* Rigidbody::bulletBody() const { return state_->body.get(); }

// Only raises a flag. Outside the world nothing is needed, because AddBody sets childrenDirty
// itself when the body is registered.
void Rigidbody::ApplyMassProperties() {
  if (world_ && state_->inWorld) state_->childrenDirty = true;  // mass and inertia follow the shape
}

void Rigidbody::SetMass(float mass) {
  // Written as a negation so that NaN, which fails every comparison, is refused as well.
  if (!(mass > 0.0f)) {
    Log::Error("Rigidbody: mass must be above 0, got {}", mass);
    return;
  }
  mass_ = mass;
  ApplyMassProperties();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  if (world_) world_->BodyChanged(this);
}

void Rigidbody::SetUseGravity(bool useGravity) {
  if (useGravity == useGravity_) return;
  useGravity_ = useGravity;
  if (world_) world_->BodyChanged(this);
}

void Rigidbody::SetDrag(float drag) {
  drag_ = std::max(drag, 0.0f);
  // Bullet takes both dampings in one call and accepts 0 to 1, so the stored values are capped
  // only here. SetDrag(3) makes drag() return 3 while Bullet gets 1.
  state_->body->setDamping(std::min(drag_, 1.0f), std::min(angularDrag_, 1.0f));
}

void Rigidbody::SetAngularDrag(float angularDrag) {
  angularDrag_ = std::max(angularDrag, 0.0f);
  state_->body->setDamping(std::min(drag_, 1.0f), std::min(angularDrag_, 1.0f));
}

void Rigidbody::SetCenterOfMass(const Vector3& localPoint) {
  centerOfMass_ = localPoint;
  state_->written = false;  // the body frame moves; place it again from the transform
  state_->childrenDirty = true;
}

Vector3 Rigidbody::velocity() const { return FromBullet(state_->body->getLinearVelocity()); }

void Rigidbody::SetVelocity(const Vector3& velocity) {
  state_->body->setLinearVelocity(ToBullet(velocity));
  // A sleeping body is not integrated, so without waking it the new velocity would move nothing.
  state_->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const { return FromBullet(state_->body->getAngularVelocity()); }

void Rigidbody::SetAngularVelocity(const Vector3& radiansPerSecond) {
  state_->body->setAngularVelocity(ToBullet(radiansPerSecond));
  state_->body->activate(true);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
  const btRigidBody* body = state_->body.get();
  // Bullet expects the point as an offset from the centre of mass in world axes, and returns v + w
  // x offset. With v (0, 0, 10), w (0, 1, 0) and offset (2, 0, 0) the result is (0, 0, 8).
  return FromBullet(body->getVelocityInLocalPoint(ToBullet(worldPoint) - body->getCenterOfMassPosition()));
}

Vector3 Rigidbody::position() const {
  if (!state_->inWorld) return transform()->position();
  const btTransform& frame = state_->body->getWorldTransform();
  // The frame's origin is the centre of mass, so its rotated local offset is taken off. Unrotated,
  // with centre of mass (0, -0.5, 0) and frame origin (10, 1, 0), the object is at (10, 1.5, 0).
  return FromBullet(frame.getOrigin()) - FromBullet(frame.getRotation()) * centerOfMass_;
}

Quaternion Rigidbody::rotation() const {
  if (!state_->inWorld) return transform()->rotation();
  return FromBullet(state_->body->getWorldTransform().getRotation()).normalized();
}

Vector3 Rigidbody::forward() const {
  if (!state_->inWorld) return transform()->forward();
  return FromBullet(state_->body->getWorldTransform().getBasis().getColumn(2));
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  btRigidBody* body = state_->body.get();
  if (isKinematic_) return;
  body->activate(true);
  switch (mode) {
    case ForceMode::Force: body->applyCentralForce(ToBullet(force)); break;
    // Bullet divides by the mass, so multiplying by it first makes the effect independent of mass:
    // an acceleration of 2 on a mass of 1200 is applied as a force of 2400.
    case ForceMode::Acceleration: body->applyCentralForce(ToBullet(force * mass_)); break;
    case ForceMode::Impulse: body->applyCentralImpulse(ToBullet(force)); break;
    case ForceMode::VelocityChange: body->applyCentralImpulse(ToBullet(force * mass_)); break;
  }
}

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode) {
  AddForce(rotation() * localForce, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
  btRigidBody* body = state_->body.get();
  if (isKinematic_) return;
  body->activate(true);
  // The arm is in world axes from the centre of mass; a force whose line misses that centre also
  // turns the body.
  const btVector3 arm = ToBullet(worldPoint) - body->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: body->applyForce(ToBullet(force), arm); break;
    case ForceMode::Acceleration: body->applyForce(ToBullet(force * mass_), arm); break;
    case ForceMode::Impulse: body->applyImpulse(ToBullet(force), arm); break;
    case ForceMode::VelocityChange: body->applyImpulse(ToBullet(force * mass_), arm); break;
  }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  btRigidBody* body = state_->body.get();
  if (isKinematic_) return;
  body->activate(true);
  switch (mode) {
    case ForceMode::Force: body->applyTorque(ToBullet(torque)); break;
    case ForceMode::Acceleration: body->applyTorque(ToBullet(torque * mass_)); break;
    case ForceMode::Impulse: body->applyTorqueImpulse(ToBullet(torque)); break;
    case ForceMode::VelocityChange: body->applyTorqueImpulse(ToBullet(torque * mass_)); break;
  }
}

// Only records the request, so a second call before the step replaces the first. Position and
// rotation have separate flags and can be requested independently.
void Rigidbody::MovePosition(const Vector3& position) {
  state_->hasMovePosition = true;
  state_->movePosition = position;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
  state_->hasMoveRotation = true;
  state_->moveRotation = rotation.normalized();
}

void Rigidbody::Sleep() {
  btRigidBody* body = state_->body.get();
  if (isKinematic_) return;
  // Velocities are cleared first, or the body would carry on with its old motion once woken.
  body->setLinearVelocity(btVector3(0, 0, 0));
  body->setAngularVelocity(btVector3(0, 0, 0));
  body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() { state_->body->activate(true); }

bool Rigidbody::IsSleeping() const { return !isKinematic_ && !state_->body->isActive(); }

}  // namespace engine
