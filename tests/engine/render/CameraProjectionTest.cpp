#include "engine/render/CameraProjection.h"

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// Clip space after the divide by w, and w itself (positive in front of the camera).
struct Projected {
  Vector3 ndc;
  float w;
};

Projected Project(const Matrix4x4& m, const Vector3& p) {
  const Vector4 clip = m * Vector4(p.x, p.y, p.z, 1.0f);
  return {{clip.x / clip.w, clip.y / clip.w, clip.z / clip.w}, clip.w};
}

TEST(CameraProjectionTest, PerspectiveMapsTheViewVolumeOntoTheUnitCube) {
  const float fov = 60.0f, aspect = 2.0f, nearPlane = 0.5f, farPlane = 100.0f;
  const Matrix4x4 p = CameraProjection::Perspective(fov, aspect, nearPlane, farPlane);
  const float halfHeightAt10 = 10.0f * std::tan(fov * 0.5f * 3.14159265f / 180.0f);
  struct Case {
    const char* what;
    Vector3 point;  // in the camera's frame
    Vector3 expected;
  };
  const Case cases[] = {
      {"centre of the near plane", {0, 0, nearPlane}, {0, 0, -1}},
      {"centre of the far plane", {0, 0, farPlane}, {0, 0, 1}},
      {"top edge", {0, halfHeightAt10, 10}, {0, 1, 0}},
      {"bottom edge", {0, -halfHeightAt10, 10}, {0, -1, 0}},
      {"right edge, wider by the aspect", {halfHeightAt10 * aspect, 0, 10}, {1, 0, 0}},
      {"left edge", {-halfHeightAt10 * aspect, 0, 10}, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Projected got = Project(p, c.point);
    EXPECT_GT(got.w, 0.0f);
    EXPECT_NEAR(got.ndc.x, c.expected.x, 1e-4);
    EXPECT_NEAR(got.ndc.y, c.expected.y, 1e-4);
    if (c.expected.z != 0) {
      EXPECT_NEAR(got.ndc.z, c.expected.z, 1e-4);
    }
  }
  // Depth grows with distance, so nearer things win the depth test.
  EXPECT_LT(Project(p, {0, 0, 5}).ndc.z, Project(p, {0, 0, 6}).ndc.z);
  // Behind the camera w turns negative: clipped, never drawn mirrored.
  EXPECT_LT(Project(p, {0, 0, -5}).w, 0.0f);
}

TEST(CameraProjectionTest, BadSettingsGiveFiniteMatrices) {
  for (const Matrix4x4& m : {CameraProjection::Perspective(0, 0, 0, 0), CameraProjection::Perspective(180, -1, 5, 1)}) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(m(r, c))) << r << "," << c;
  }
}

class CameraViewTest : public ::testing::Test {
 protected:
  CameraViewTest() { Log::SetConsole(false); }
  Engine engine;
};

TEST_F(CameraViewTest, ViewFollowsTheCameraTransformInTheLeftHandedWorld) {
  Object* object = Object::Create("Camera");
  auto* camera = object->AddComponent<Camera>();
  camera->fieldOfView = 90.0f;
  // Turned a quarter right: looking along +x, so its right is -z.
  object->transform()->SetPosition({1, 2, 3});
  object->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  object->transform()->SetLocalScale({5, 5, 5});  // scale does not change what a camera sees
  const Matrix4x4 vp = CameraProjection::ViewProjection(*camera, 1.0f);
  struct Case {
    const char* what;
    Vector3 world;
    float x, y;  // expected sign of the picture coordinates (0: centre)
  };
  const Case cases[] = {
      {"straight ahead", {11, 2, 3}, 0, 0},
      {"to the right", {11, 2, 0}, 1, 0},
      {"to the left", {11, 2, 6}, -1, 0},
      {"above", {11, 5, 3}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Projected got = Project(vp, c.world);
    EXPECT_GT(got.w, 0.0f);
    // Centred within 1e-4, or clearly on the expected side.
    EXPECT_TRUE(c.x == 0 ? std::fabs(got.ndc.x) < 1e-4f : got.ndc.x * c.x > 0.2f) << got.ndc.x;
    EXPECT_TRUE(c.y == 0 ? std::fabs(got.ndc.y) < 1e-4f : got.ndc.y * c.y > 0.2f) << got.ndc.y;
  }
  // 90 degrees of view: a point 10 ahead and 10 to the right is on the right edge.
  EXPECT_NEAR(Project(vp, {11, 2, -7}).ndc.x, 1.0f, 1e-4);
  // Closer than the near plane (0.3) is clipped away.
  EXPECT_LT(Project(vp, {1.1f, 2, 3}).ndc.z, -1.0f);
}

}  // namespace
}  // namespace engine
