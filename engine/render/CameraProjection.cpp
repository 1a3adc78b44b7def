#include "engine/render/CameraProjection.h"

#include "engine/camera/Camera.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine::CameraProjection {

Matrix4x4 Perspective(float fieldOfView, float aspect, float nearPlane, float farPlane) {
  // Guard the divisions so a camera set up badly draws nothing sensible rather than NaNs.
  fieldOfView = std::clamp(fieldOfView, 1e-3f, 179.0f);
  aspect = std::max(aspect, 1e-6f);
  nearPlane = std::max(nearPlane, 1e-6f);
  farPlane = std::max(farPlane, nearPlane * 1.0001f);
  const float f = 1.0f / std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
  Matrix4x4 m = Matrix4x4::zero;
  m(0, 0) = f / aspect;
  m(1, 1) = f;
  // w = z (points in front have positive depth in a left-handed frame), z mapped near -> -1, far -> 1.
  m(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
  m(2, 3) = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
  m(3, 2) = 1.0f;
  return m;
}

Matrix4x4 View(const Vector3& position, const Quaternion& rotation) {
  return Matrix4x4::Rotate(Quaternion::Inverse(rotation)) * Matrix4x4::Translate(-position);
}

Matrix4x4 ViewProjection(const Camera& camera, float aspect) {
  const Transform* t = camera.transform();
  return Perspective(camera.fieldOfView, aspect, camera.nearClipPlane, camera.farClipPlane) *
         View(t->position(), t->rotation());
}

}  // namespace engine::CameraProjection
