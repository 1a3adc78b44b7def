#pragma once
// Orbits a moved object (the camera) around a target as the player drags: a horizontal drag turns
// around the target, a vertical drag raises or lowers the view, a two-finger pinch comes closer or
// goes further, between a minimum and a maximum distance. The camera always looks at the target.
//
// The controller keeps yaw, pitch and distance; ResetAngles takes them from where the moved object
// stands now, so a scripted camera move can hand over to the player without a jump. Enabling the
// controller resets the angles for the same reason. Without a target it does nothing.
//
// Drags come from engine::Input each frame (touches when there are any, else the primary mouse
// button); Orbit and Zoom are the same moves for callers that have their own pointer.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Transform;

class OrbitCameraController : public Component {
 public:
  Ref<Transform> movedObject;  // the object moved around the target; this object's own when unset
  Ref<Transform> target;       // what the view turns around and looks at
  float minDistance = 2.0f;
  float maxDistance = 10.0f;
  float horizontalPanVelocity = 0.3f;  // degrees of turn per pixel of horizontal drag
  float verticalPanVelocity = 0.2f;    // degrees of pitch per pixel of vertical drag
  float zoomPerPixel = 0.02f;          // metres per pixel of pinch
  float minPitch = 2.0f;               // degrees above the target's horizon
  float maxPitch = 80.0f;
  // The distances are meant for a view at least this wide for its height (0: for any). A narrower view
  // (a window of 4:3, a phone held upright) sees less across at the same distance, so every distance
  // grows by authoredAspect / the camera's aspect, keeping the target as wide in the picture.
  float authoredAspect = 0.0f;

  Transform* moved() const;
  // The distance limits for the present view: minDistance and maxDistance times DistanceScale().
  float DistanceScale() const;
  float MinDistance() const { return minDistance * DistanceScale(); }
  float MaxDistance() const { return maxDistance * DistanceScale(); }

  // Takes yaw, pitch and distance (clamped to their limits) from the moved object's place around the
  // target, and puts the moved object there.
  void ResetAngles();
  // A drag of `pixels`: x turns around the target, y changes the pitch (dragging up looks from lower).
  void Orbit(const Vector2& pixels);
  // A pinch that opened by `pixels` (negative: closed) comes closer by zoomPerPixel per pixel.
  void Zoom(float pixels);

  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }
  float distance() const { return distance_; }

  void OnEnable() override;
  void Update() override;

 private:
  void Apply();
  void ReadDrags();

  float yaw_ = 0.0f;
  float pitch_ = 20.0f;
  float distance_ = 5.0f;
  Vector2 lastMouse_;
  bool mouseDragging_ = false;
};

}  // namespace engine
