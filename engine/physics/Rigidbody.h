#pragma once
// A simulated body. It carries the solid colliders on its object and below it (down to the next body)
// as one shape, and keeps its object's transform in step: after each fixed step the object takes the
// body's pose, and before the next step a pose that game code set on the transform (a teleport, a
// reset) moves the body there, keeping its velocity. A kinematic body is moved only by game code
// (transform or MovePosition/MoveRotation) and pushes dynamic bodies without being pushed.
//
// Switching the body off (component or object) stops it: it comes back at rest where its transform is.
// Angular velocities are in radians per second; forces in newtons; masses in kilograms.
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <memory>

class btRigidBody;

namespace engine {

struct BodyState;
class PhysicsWorld;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  // Values <= 0 are refused (logged).
  void SetMass(float mass);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  // Linear and angular damping, per second (0 = none).
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float angularDrag);
  // Centre of mass in the object's local frame (the object's origin unless set).
  Vector3 centerOfMass() const { return centerOfMass_; }
  void SetCenterOfMass(const Vector3& localPoint);

  Vector3 velocity() const;
  void SetVelocity(const Vector3& velocity);
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& radiansPerSecond);
  // Velocity of a world point moving with the body.
  Vector3 GetPointVelocity(const Vector3& worldPoint) const;

  // Pose of the body's object as the simulation has it.
  Vector3 position() const;
  Quaternion rotation() const;
  // rotation() * Vector3::forward, read straight off the simulation's orientation (asked every step).
  Vector3 forward() const;

  // Forces act during the next fixed step; impulses and velocity changes at once.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

  // Moves the body to a pose in the next fixed step: a kinematic body sweeps there (pushing what is in
  // the way), a dynamic one is placed there.
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;

  // Engine bookkeeping: the simulation's body (the vehicle package drives it).
  btRigidBody* bulletBody() const;
  BodyState& state() const { return *state_; }

 private:
  void ApplyMassProperties();

  std::unique_ptr<BodyState> state_;
  float mass_ = 1.0f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  Vector3 centerOfMass_;
  PhysicsWorld* world_ = nullptr;
};

}  // namespace engine
