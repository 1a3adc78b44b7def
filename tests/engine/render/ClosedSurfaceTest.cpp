/*
 * Checks that a closed mesh gets back an index list wound to agree with its normals, while a mesh
 * that is open, ambiguous or facing inwards gets none. Each case builds its mesh through a
 * function, mostly by damaging a copy of the unit box, and the returned list is then verified
 * triangle by triangle against the normals. A last test covers the triangle limit.
 */
#include "engine/render/ClosedSurface.h"

#include "engine/render/MeshBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace engine {
namespace {

// Each triangle of `indices` turns counter-clockwise seen from the side its normals face.
bool WoundByNormals(const Mesh& mesh, const std::vector<int>& indices) {
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const Vector3 a = mesh.positions[indices[t]], b = mesh.positions[indices[t + 1]], c = mesh.positions[indices[t + 2]];
    // A zero product fails too, so a triangle without area does not pass. Only the first corner's
    // normal is consulted.
    if (Vector3::Dot(Vector3::Cross(b - a, c - a), mesh.normals[indices[t]]) <= 0) return false;
  }
  return true;
}

Mesh Cylinder() {
  MeshBuilder builder;
  builder.AddCylinderY({0, 0, 0}, 1.15f, 1.15f, 0.12f, 32);
  return builder.Build();
}

TEST(ClosedSurfaceTest, ClosedMeshesAreWoundByTheirNormalsAndOpenOnesAreLeftTwoSided) {
  struct Case {
    std::string what;
    std::function<Mesh()> make;
    bool closed;
  };
  const Case cases[] = {
      {"a box", [] { return *Mesh::Box(); }, true},
      {"a box wound every which way",
       [] {
         Mesh box = *Mesh::Box();
         // Swapping two corners reverses a triangle. Stepping by six indices flips every second
         // one, so neighbours disagree and the result can't come from trusting the input winding.
         for (size_t t = 0; t < box.indices.size(); t += 6) std::swap(box.indices[t + 1], box.indices[t + 2]);
         return box;
       },
       true},
      {"a capped cylinder", Cylinder, true},
      {"a box without one triangle",
       [] {
         Mesh box = *Mesh::Box();
         // Dropping the last three indices leaves a hole whose three edges have one triangle each.
         box.indices.resize(box.indices.size() - 3);
         return box;
       },
       false},
      {"a sheet",
       [] {
         MeshBuilder builder;
         builder.AddQuad({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, Vector3::up);
         return builder.Build();
       },
       false},
      {"a box with one face's normals turned in",
       [] {
         Mesh box = *Mesh::Box();
         for (int i = 0; i < 4; ++i) box.normals[i] = -box.normals[i];  // the first face's corners
         return box;
       },
       false},
      {"a box inside out (every normal turned in)",
       [] {
         Mesh box = *Mesh::Box();
         // The surface is still closed and its normals agree with each other; only their direction
         // rules it out.
         for (Vector3& normal : box.normals) normal = -normal;
         return box;
       },
       false},
      {"two boxes sharing a face (an edge of four triangles)",
       [] {
         Mesh two = *Mesh::Box();
         const Mesh other = *Mesh::Box();
         // Taken before the loop below grows the array; read later, it would shift the second
         // box's indices too far.
         const int offset = static_cast<int>(two.positions.size());
         for (size_t i = 0; i < other.positions.size(); ++i) {
           // The unit box spans -0.5 to 0.5, so the copy spans 0.5 to 1.5 and the two meet at x =
           // 0.5.
           two.positions.push_back(other.positions[i] + Vector3{1, 0, 0});
           two.normals.push_back(other.normals[i]);
         }
         for (int index : other.indices) two.indices.push_back(index + offset);
         return two;
       },
       false},
  };
  for (const Case& c : cases) {
    const Mesh mesh = c.make();
    const auto wound = ClosedOutwardWinding(mesh);
    EXPECT_EQ(wound.has_value(), c.closed) << c.what;
    if (wound) {
      EXPECT_TRUE(WoundByNormals(mesh, *wound)) << c.what;
    }
  }
}

TEST(ClosedSurfaceTest, AMeshOverTheLimitIsNotLookedAt) {
  const Mesh cylinder = Cylinder();
  EXPECT_TRUE(ClosedOutwardWinding(cylinder, cylinder.triangleCount()));
  // The limit is inclusive: a mesh with exactly that many triangles is still examined.
  EXPECT_FALSE(ClosedOutwardWinding(cylinder, cylinder.triangleCount() - 1));
}

}  // namespace
}  // namespace engine
