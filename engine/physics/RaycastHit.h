#pragma once
// The first thing a ray or sphere cast met.
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body, nullptr for a static collider
  Transform* transform = nullptr;  // the collider's object's transform
};

}  // namespace engine
