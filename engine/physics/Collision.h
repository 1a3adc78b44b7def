#pragma once
// What a collision callback receives: the other side, how fast the two met and where they touch.
#include "engine/math/Vector3.h"

#include <vector>

namespace engine {

class Collider;
class Object;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vector3 point;
  // Points from the other collider towards this one: the direction this collider is pushed.
  Vector3 normal;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
  float separation = 0.0f;  // negative while the two overlap
};

struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other collider's body, nullptr for a static collider
  Object* gameObject = nullptr;    // the other collider's object
  Transform* transform = nullptr;
  // Velocity of the other side relative to this one, just before they met (at the first contact).
  Vector3 relativeVelocity;
  std::vector<ContactPoint> contacts;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int index) const { return contacts[index]; }
};

}  // namespace engine
