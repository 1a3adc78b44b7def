#pragma once
// The matrices a camera draws with, in the world's left-handed frame (x right, y up, z forward):
// the view takes world points into the camera's frame (its position at the origin, looking down +z,
// scale ignored), the projection takes those to clip space, where after the divide by w the picture
// spans -1..1 in x (right) and y (up) and depth runs from -1 at the near plane to 1 at the far plane.
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera;

namespace CameraProjection {

// Vertical field of view in degrees, aspect = width / height, 0 < near < far.
Matrix4x4 Perspective(float fieldOfView, float aspect, float nearPlane, float farPlane);
Matrix4x4 View(const Vector3& position, const Quaternion& rotation);
// Projection times view of a camera on its object, for a picture of the given aspect.
Matrix4x4 ViewProjection(const Camera& camera, float aspect);

}  // namespace CameraProjection

}  // namespace engine
