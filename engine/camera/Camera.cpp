/*
 * Finds the live main camera by its tag and turns screen points into world rays.
 */
#include "engine/camera/Camera.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

#include <cmath>

namespace engine {

Camera* Camera::main() {
  for (Object* object : Object::FindGameObjectsWithTag(kMainCameraTag)) {
    if (Camera* camera = object->GetComponent<Camera>(); camera && camera->isActiveAndEnabled()) return camera;
  }
  return nullptr;
}

Ray Camera::ScreenPointToRay(const Vector2& pixels, const Vector2& screenSize) const {
  // Maps pixels to -1 .. 1, with a screen of no width or height counting as its centre. At 90
  // degrees and aspect 2, the top right corner becomes local (2, 1, 1).
  const float x = screenSize.x > 0 ? pixels.x / screenSize.x * 2.0f - 1.0f : 0.0f;
  const float y = screenSize.y > 0 ? pixels.y / screenSize.y * 2.0f - 1.0f : 0.0f;
  const float halfHeight = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  const Vector3 local(x * halfHeight * aspect, y * halfHeight, 1.0f);
  const Transform* t = transform();
  return Ray(t->position(), (t->rotation() * local).normalized());
}

}  // namespace engine
