#pragma once
// Conversions between the engine's maths types and the simulation's, for engine modules that drive the
// simulation themselves (the vehicle package). Game code never includes this header.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

namespace engine {

inline btVector3 ToBullet(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBullet(const btVector3& v) {
  return Vector3(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}
// Both sides use (x, y, z, w) with v' = q v q*, so the numbers carry over unchanged.
inline btQuaternion ToBullet(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBullet(const btQuaternion& q) {
  return Quaternion(static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
                    static_cast<float>(q.w()));
}
inline btTransform ToBullet(const Vector3& position, const Quaternion& rotation) {
  return btTransform(ToBullet(rotation), ToBullet(position));
}

}  // namespace engine
