/*
 * Holds the view as yaw, pitch and distance, and derives the moved object's place from them. Input
 * read in Update goes through Orbit or Zoom, which change and clamp that state, and ends in Apply,
 * which writes the transform. ResetAngles first goes the other way, reading the state from the
 * object's present place.
 */
#include "engine/camera/OrbitCameraController.h"

#include "engine/camera/Camera.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace engine {

Transform* OrbitCameraController::moved() const {
  Transform* t = movedObject.get();
  return t ? t : transform();
}

float OrbitCameraController::DistanceScale() const {
  if (!(authoredAspect > 0.0f)) return 1.0f;
  const Camera* camera = GetComponent<Camera>();
  if (!camera) {
    Transform* m = moved();
    camera = m ? m->gameObject()->GetComponent<Camera>() : nullptr;
  }
  if (!camera || !(camera->aspect > 0.0f)) return 1.0f;
  // Never below 1: an authored 16:9 seen at 4:3 gives 1.78 / 1.33, about 1.33 times the distance,
  // while a wider view changes nothing.
  return std::max(1.0f, authoredAspect / camera->aspect);
}

void OrbitCameraController::ResetAngles() {
  Transform* m = moved();
  if (!target || !m) return;
  const Vector3 offset = m->position() - target->position();
  const float length = offset.magnitude();
  // An object on top of the target gives no direction to read, so the earlier angles stay.
  if (length > 1e-5f) {
    const Vector3 dir = offset / length;
    // The inverse of Apply, which puts the object behind the forward direction; hence the negated
    // offset. An offset of (0, 0, -5) gives yaw 0 and pitch 0, before the pitch limits.
    yaw_ = std::atan2(-dir.x, -dir.z) * Mathf::Rad2Deg;
    pitch_ = std::asin(Mathf::Clamp(dir.y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
  pitch_ = Mathf::Clamp(pitch_, minPitch, maxPitch);
  distance_ = Mathf::Clamp(length, MinDistance(), MaxDistance());
  Apply();
}

void OrbitCameraController::Orbit(const Vector2& pixels) {
  if (!target) return;
  yaw_ += pixels.x * horizontalPanVelocity;
  pitch_ = Mathf::Clamp(pitch_ - pixels.y * verticalPanVelocity, minPitch, maxPitch);
  Apply();
}

void OrbitCameraController::Zoom(float pixels) {
  if (!target) return;
  distance_ = Mathf::Clamp(distance_ - pixels * zoomPerPixel, MinDistance(), MaxDistance());
  Apply();
}

void OrbitCameraController::OnEnable() { ResetAngles(); }

void OrbitCameraController::Update() {
  if (!target) return;
  ReadDrags();
}

void OrbitCameraController::ReadDrags() {
  const int touches = Input::touchCount();
  if (touches >= 2) {
    // The pinch: the change of the distance between the first two fingers.
    const Touch a = Input::GetTouch(0);
    const Touch b = Input::GetTouch(1);
    const float now = (a.position - b.position).magnitude();
    // Each finger's earlier place is its position minus its delta. Fingers moving from 100 to 150
    // pixels apart zoom by 50, which is 1 metre closer at the default zoomPerPixel.
    const float before = ((a.position - a.deltaPosition) - (b.position - b.deltaPosition)).magnitude();
    Zoom(now - before);
    // lastMouse_ is not updated during touches, so a drag resumed afterwards would jump; a new
    // press is required.
    mouseDragging_ = false;
    return;
  }
  if (touches == 1) {
    const Touch touch = Input::GetTouch(0);
    if (touch.phase == TouchPhase::Moved) Orbit(touch.deltaPosition);
    mouseDragging_ = false;
    return;
  }
  const Vector2 mouse = Input::mousePosition();
  if (Input::GetMouseButtonDown(0)) {
    // The press only records its starting point, so the pointer's travel before it does not turn
    // the view.
    mouseDragging_ = true;
  } else if (mouseDragging_ && Input::GetMouseButton(0)) {
    Orbit(mouse - lastMouse_);
  } else {
    mouseDragging_ = false;
  }
  lastMouse_ = mouse;
}

void OrbitCameraController::Apply() {
  Transform* m = moved();
  if (!target || !m) return;
  const Vector3 centre = target->position();
  const Vector3 forward = Quaternion::Euler(pitch_, yaw_, 0.0f) * Vector3::forward;
  m->SetPosition(centre - forward * distance_);
  m->LookAt(centre);
}

}  // namespace engine
