#pragma once
// The floating steering wheel: a wheel picture under the left thumb that turns with the finger. A
// touch on the left half of the driving area (clear of the screen's left edge) centres the wheel under
// it and grabs it; dragging round the centre turns it, up to its maximum angle either way; let go, it
// turns back to straight at its reset speed. Its `input` (-1 .. 1) is the steering the driving controls
// read. Only in the steering-wheel control mode; otherwise its object is switched off.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace engine {
class Image;
}

namespace game {

class SteeringWheelWidget : public engine::Component {
 public:
  engine::Ref<engine::Image> image;  // the wheel picture: the object's first child
  float input = 0.0f;
  float inputMultiplier = 1.5f;  // the stored "SteeringWheelSensi"
  float angle = 0.0f;            // degrees, positive to the right
  float maximumAngle = 120.0f;   // degrees either way
  float resetSpeed = 12.0f;      // degrees per frame back to straight
  float deadZoneRadius = 12.0f;  // pixels left or right of the centre where a finger turns nothing
  bool pressed = false;
  engine::Vector2 centre;
  engine::Vector2 touchPosition;
  float previousAngle = 0.0f;
  engine::Vector2 home;

  // The angle (0 .. 180) between the screen's up direction and `offset`.
  static float AngleFromUp(engine::Vector2 offset);
  // The wheel's new angle after the finger moved to `touch` (the previous sample at `previous`
  // degrees from up) round `centre`, clamped to the maximum angle.
  static float Turn(float wheelAngle, float previous, engine::Vector2 touch, engine::Vector2 centre, float deadZone,
                    float maximumAngle);
  // Straightening of one frame: by the reset speed, snapping to 0 within one step.
  static float Straighten(float wheelAngle, float resetSpeed);
  // The steering of an angle: hundredths of the lock, rounded half to even, times the multiplier,
  // clamped to -1 .. 1.
  static float InputOf(float wheelAngle, float maximumAngle, float multiplier);

  // Puts the wheel under the finger at `at` (the finger on its rim, its centre half a picture lower),
  // shows it and grabs it there.
  void CenterAt(engine::Vector2 at);
  // One frame of the wheel: touches, turn or straighten, picture, input.
  void Step();

  void Awake() override;
  void Update() override;
};

}  // namespace game
