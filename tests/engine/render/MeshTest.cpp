/*
 * Checks the basic mesh type: the ready-made unit box, building a flat-shaded mesh from shared
 * vertices and indices, and the consistency check on its arrays. Malformed indices must yield no
 * mesh and a logged reason.
 */
#include "engine/render/Mesh.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

TEST(MeshTest, BoxIsAUnitCubeWithOutwardFaceNormals) {
  const auto box = Mesh::Box();
  ASSERT_TRUE(box->IsValid());
  EXPECT_EQ(box->triangleCount(), 12);
  for (const Vector3& p : box->positions) {
    EXPECT_FLOAT_EQ(std::fabs(p.x), 0.5f);
    EXPECT_FLOAT_EQ(std::fabs(p.y), 0.5f);
    EXPECT_FLOAT_EQ(std::fabs(p.z), 0.5f);
  }
  for (int t = 0; t < box->triangleCount(); ++t) {
    const Vector3 a = box->positions[box->indices[t * 3]];
    const Vector3 b = box->positions[box->indices[t * 3 + 1]];
    const Vector3 c = box->positions[box->indices[t * 3 + 2]];
    const Vector3 n = box->normals[box->indices[t * 3]];
    // Every corner of a face shares its normal, and the face lies half a unit out along it, so the
    // normal points away from the middle of the box.
    EXPECT_EQ(n, box->normals[box->indices[t * 3 + 1]]);
    EXPECT_EQ(n, box->normals[box->indices[t * 3 + 2]]);
    EXPECT_FLOAT_EQ(n.magnitude(), 1.0f);
    // With the box centred on the origin, each face plane lies 0.5 along its normal. An inward
    // normal would give -0.5 here.
    EXPECT_FLOAT_EQ(Vector3::Dot(n, a), 0.5f);
    EXPECT_FLOAT_EQ(Vector3::Dot(n, b), 0.5f);
    EXPECT_FLOAT_EQ(Vector3::Dot(n, c), 0.5f);
  }
}

TEST(MeshTest, FromTrianglesGivesEachTriangleItsFaceNormal) {
  // A flat square on the ground and one triangle standing up along z.
  const std::vector<Vector3> vertices = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 1, 0}};
  // The first two triangles make the square at y = 0; the third, 0-4-3, stands in the plane x = 0.
  const auto mesh = Mesh::FromTriangles(vertices, {0, 2, 1, 0, 3, 2, 0, 4, 3}, Color::red);
  ASSERT_TRUE(mesh);
  ASSERT_TRUE(mesh->IsValid());
  EXPECT_EQ(mesh->triangleCount(), 3);
  EXPECT_EQ(mesh->positions.size(), 9u);  // corners are not shared, so normals stay flat
  EXPECT_EQ(mesh->color, Color::red);
  // Corners 0 to 5 belong to the two ground triangles, whose normals lie along y. The absolute
  // value leaves open which way the winding makes them point.
  for (int corner = 0; corner < 6; ++corner)
    EXPECT_NEAR(std::fabs(mesh->normals[corner].y), 1.0f, 1e-6) << corner;
  for (int corner = 6; corner < 9; ++corner)
    EXPECT_NEAR(std::fabs(mesh->normals[corner].x), 1.0f, 1e-6) << corner;
  // Corners are written out in index order: position 7 is the second corner of the third triangle,
  // whose index is 4.
  EXPECT_EQ(mesh->positions[7], vertices[4]);
}

TEST(MeshTest, FromTrianglesRefusesBrokenIndicesWithALoggedError) {
  Log::SetConsole(false);
  const std::vector<Vector3> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  struct Case {
    const char* what;
    std::vector<int> indices;
    const char* logged;
  };
  const Case cases[] = {
      {"index past the end", {0, 1, 3}, "Mesh: index 3 is outside the 3 vertices"},
      {"negative index", {0, -1, 2}, "Mesh: index -1 is outside the 3 vertices"},
      {"partial triangle", {0, 1, 2, 0}, "Mesh: 4 indices do not make whole triangles"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh capture for each case, so a message logged by an earlier one cannot satisfy this
    // check.
    LogCapture log;
    EXPECT_FALSE(Mesh::FromTriangles(vertices, c.indices));
    EXPECT_TRUE(log.Contains(c.logged)) << testing::PrintToString(log.Texts());
  }
}

TEST(MeshTest, IsValidCatchesMismatchedArrays) {
  Mesh mesh = *Mesh::Box();
  mesh.normals.pop_back();
  EXPECT_FALSE(mesh.IsValid());
  // Starts again from an intact box; the missing normal from above would otherwise make the next
  // check pass by itself.
  mesh = *Mesh::Box();
  // An index equal to the vertex count is the first one out of range. The two zeros after it
  // complete the triangle, so the range is the only thing wrong.
  mesh.indices.push_back(static_cast<int>(mesh.positions.size()));
  mesh.indices.push_back(0);
  mesh.indices.push_back(0);
  EXPECT_FALSE(mesh.IsValid());
}

}  // namespace
}  // namespace engine
