#pragma once
// A proving ground for cars: a long flat road and a car of a given tuning on it, for the dyno, the
// vehicle tests and the benchmarks.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/vehicle/VehicleTuning.h"

#include <string>

namespace engine {

class Object;
class VehiclePhysics;

namespace TestRoad {

// A straight flat road on the "Road" layer from z = -20 to z = length, `width` wide, its surface at
// y = 0, cut into triangles `segment` metres long.
Object* Build(float length, float width = 20.0f, float segment = 10.0f);
// A wall across the road (a thin static box on the default layer) at z.
Object* BuildWall(float z, float width = 20.0f);
// A car on the "Car" layer standing on the road at `position` (origin on the road), facing `rotation`.
VehiclePhysics* SpawnCar(const VehicleTuning& tuning, const Vector3& position = Vector3::zero,
                         const Quaternion& rotation = Quaternion::identity, const std::string& name = "Car");

}  // namespace TestRoad
}  // namespace engine
