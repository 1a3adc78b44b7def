/*
 * Builds test scenes from engine objects: a flat strip of road, a wall across it and a car with a
 * given tuning. The road is centred on x = 0 at height 0 and runs along +z from 20 m behind the
 * origin. Each call creates a new object.
 */
#include "engine/vehicle/TestRoad.h"

#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/vehicle/VehiclePhysics.h"

#include <algorithm>
#include <cmath>

namespace engine::TestRoad {

Object* Build(float length, float width, float segment) {
  Object* road = Object::Create("Test Road");
  road->SetLayer(Layers::Road);
  const float start = -20.0f;
  // Rounded up, so pieces are no longer than asked: 9000 m in pieces of 50 has 9020 m to cover and
  // gets 181. The 0.5 minimum keeps a zero or negative segment out of the division.
  const int segments = std::max(1, static_cast<int>(std::ceil((length - start) / std::max(segment, 0.5f))));
  std::vector<Vector3> vertices;
  std::vector<int> indices;
  for (int i = 0; i <= segments; ++i) {
    const float z = start + (length - start) * static_cast<float>(i) / static_cast<float>(segments);
    vertices.push_back({-width * 0.5f, 0.0f, z});
    vertices.push_back({width * 0.5f, 0.0f, z});
  }
  for (int i = 0; i < segments; ++i) {
    const int a = 2 * i;
    // Vertices a and a + 1 are the near left and right, a + 2 and a + 3 the far ones. Both
    // triangles are wound alike, so they face the same way.
    indices.insert(indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
  }
  road->AddComponent<MeshCollider>()->SetMesh(std::move(vertices), std::move(indices));
  return road;
}

Object* BuildWall(float z, float width) {
  Object* wall = Object::Create("Test Wall");
  // Half the height and half the depth are added, so the wall stands on the road with its near
  // face at z.
  wall->transform()->SetPosition({0.0f, 1.5f, z + 0.5f});
  wall->AddComponent<BoxCollider>()->SetSize({width, 3.0f, 1.0f});
  return wall;
}

VehiclePhysics* SpawnCar(const VehicleTuning& tuning, const Vector3& position, const Quaternion& rotation,
                         const std::string& name) {
  Object* car = Object::Create(name);
  car->SetLayer(Layers::Car);
  car->transform()->SetPositionAndRotation(position, rotation);
  // Awake runs inside AddComponent (outside builders), so the tuning goes in through ApplyTuning.
  auto* vehicle = car->AddComponent<VehiclePhysics>();
  vehicle->ApplyTuning(tuning);
  return vehicle;
}

}  // namespace engine::TestRoad
