#include "engine/camera/Camera.h"

#include "engine/core/Object.h"

namespace engine {

Camera* Camera::main() {
  for (Object* object : Object::FindGameObjectsWithTag(kMainCameraTag)) {
    if (Camera* camera = object->GetComponent<Camera>(); camera && camera->isActiveAndEnabled()) return camera;
  }
  return nullptr;
}

}  // namespace engine
