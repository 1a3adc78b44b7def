// A ray cast with a neighbourhood (the triangles kept near it from cast to cast) must find exactly
// what the cast without one finds: the same collider, and the same point, normal and distance to the
// last bit, also where the ray runs along the triangles' shared edges and corners, where two meshes
// lie in one plane, over static boxes and balls (one compound), after a jump far away and after the
// mesh is rebuilt.
#include "engine/math/Quaternion.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayNeighbourhood.h"
#include "tests/engine/physics/PhysicsScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {
using testing::PhysicsScene;

// A bumpy square of `cells` × `cells` one-metre cells, two triangles each, corner (0, 0).
void Terrain(MeshCollider* mesh, int cells, float bumps) {
  std::vector<Vector3> vertices;
  std::vector<int> indices;
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x)
      vertices.push_back({float(x), bumps * std::sin(0.7f * x) * std::cos(0.45f * z), float(z)});
  const int row = cells + 1;
  for (int z = 0; z < cells; ++z) {
    for (int x = 0; x < cells; ++x) {
      const int a = z * row + x;
      indices.insert(indices.end(), {a, a + row, a + row + 1, a, a + row + 1, a + 1});
    }
  }
  ASSERT_TRUE(mesh->SetMesh(std::move(vertices), std::move(indices)));
}

struct Probe {
  Vector3 from, to;
};

// A wheel's probes along a path: `steps` rays of `drop` metres down, `stride` apart.
std::vector<Probe> Path(Vector3 start, Vector3 stride, int steps, float drop, Vector3 slant = Vector3::zero) {
  std::vector<Probe> probes;
  for (int i = 0; i < steps; ++i) {
    const Vector3 from = start + stride * float(i);
    probes.push_back({from, from + Vector3(0, -drop, 0) + slant});
  }
  return probes;
}

void ExpectSameHits(PhysicsWorld& world, RayNeighbourhood& near, const std::vector<Probe>& probes,
                    const std::string& what, int* hits) {
  for (std::size_t i = 0; i < probes.size(); ++i) {
    RaycastHit walked, kept;
    const bool walkedHit = world.RaycastUnsynced(probes[i].from, probes[i].to, LayerMask::Everything(), nullptr, &walked);
    const bool keptHit = world.RaycastUnsynced(probes[i].from, probes[i].to, LayerMask::Everything(), nullptr, &kept, &near);
    ASSERT_EQ(keptHit, walkedHit) << what << " probe " << i;
    if (!walkedHit) continue;
    ++*hits;
    EXPECT_EQ(kept.collider, walked.collider) << what << " probe " << i;
    EXPECT_EQ(kept.distance, walked.distance) << what << " probe " << i;
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_EQ(kept.point[axis], walked.point[axis]) << what << " probe " << i << " axis " << axis;
      EXPECT_EQ(kept.normal[axis], walked.normal[axis]) << what << " probe " << i << " axis " << axis;
    }
  }
}

TEST(RayNeighbourhood, FindsExactlyWhatTheWholeWalkFinds) {
  PhysicsScene scene;
  Object* ground = Object::Create("Terrain");
  ground->transform()->SetPositionAndRotation({-20, 1, -20}, Quaternion::Euler(0, 17, 0));
  auto* terrain = ground->AddComponent<MeshCollider>();
  Terrain(terrain, 40, 0.6f);
  // A flat mesh in the plane of a flat stretch of another: ties between the two objects.
  Object* flat = Object::Create("Flat");
  flat->transform()->SetPosition({0, 0, 0});
  Terrain(flat->AddComponent<MeshCollider>(), 8, 0.0f);
  Terrain(Object::Create("FlatTwin")->AddComponent<MeshCollider>(), 8, 0.0f);
  PhysicsScene::Box("Kerb", {3.5f, 0.1f, 3.0f}, {0.5f, 0.4f, 6.0f});
  // Static boxes and balls share one compound: a row of posts, one overlapping another, one twice in
  // the same place (a tie only the order of the compound's tree decides), and bollards.
  for (int i = 0; i < 12; ++i) PhysicsScene::Box("Post", {-12.0f + 1.5f * i, 0.5f, -6.0f}, {0.8f, 2.0f, 0.8f});
  PhysicsScene::Box("Overlap", {-11.6f, 0.5f, -6.0f}, {0.8f, 2.2f, 0.8f});
  PhysicsScene::Box("Twin", {-9.0f, 0.5f, -6.0f}, {0.8f, 2.0f, 0.8f});
  for (int i = 0; i < 6; ++i) {
    Object* bollard = Object::Create("Bollard");
    bollard->transform()->SetPosition({-12.0f + 2.0f * i, 0.3f, -3.0f});
    bollard->AddComponent<SphereCollider>()->SetRadius(0.45f);
  }
  scene.Steps(1);
  PhysicsWorld* world = PhysicsWorld::Current();
  ASSERT_NE(world, nullptr);

  struct Case {
    const char* what;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"along a shared edge of the flat meshes", Path({2, 3, 0.5f}, {0, 0, 0.25f}, 40, 4)},
      {"through the flat meshes' corners", Path({0, 3, 0}, {1, 0, 1}, 9, 4)},
      {"across the kerb", Path({1.0f, 3, 2.0f}, {0.11f, 0, 0.07f}, 60, 4)},
      {"over the turned terrain, slanted", Path({-15, 5, -10}, {0.31f, 0, 0.23f}, 120, 8, {0.4f, 0, -0.3f})},
      {"at racing speed", Path({-18, 5, 5}, {0.9f, 0, 0.35f}, 40, 8)},
      {"along the posts", Path({-12.5f, 4, -6.1f}, {0.13f, 0, 0.0f}, 140, 6)},
      {"over the bollards", Path({-12.4f, 3, -3.05f}, {0.17f, 0, 0.0f}, 70, 4, {0.05f, 0, 0.1f})},
      {"upwards from below", Path({-10, -5, -10}, {0.5f, 0, 0.5f}, 30, -12)},
      {"missing everything", Path({100, 5, 100}, {0.5f, 0, 0}, 10, 3)},
  };
  RayNeighbourhood near;
  int hits = 0;
  for (const Case& c : cases) ExpectSameHits(*world, near, c.probes, c.what, &hits);
  EXPECT_GT(hits, 250);
  // Most casts go through triangles kept from an earlier one.
  EXPECT_LT(near.gatherings() * 4, near.casts());

  // Rebuilt smaller and higher: nothing kept of the old triangles is used.
  Terrain(terrain, 37, 1.4f);
  scene.Steps(1);
  ExpectSameHits(*world, near, cases[3].probes, "over the rebuilt terrain", &hits);
}

}  // namespace
}  // namespace engine
