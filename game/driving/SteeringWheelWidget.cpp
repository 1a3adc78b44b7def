/*
 * Turns finger drags into a wheel angle and that angle into a steering value, once per frame.
 * Update checks the control mode and hands over to Step, which reads the touches, lets CenterAt
 * start a grab, runs Turn while pressed or Straighten after release, and ends with the picture's
 * rotation and InputOf. The grab lives in pressed, centre, touchPosition and previousAngle, which
 * carry over between frames. Turn adds only the change since previousAngle, so that field must be
 * refreshed at the grab and after each held frame.
 */
#include "game/driving/SteeringWheelWidget.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/vehicle/VehicleSettings.h"
#include "game/core/PlayerData.h"
#include "game/driving/TouchZones.h"

#include <cmath>

namespace game {

using engine::Input;
using engine::Mathf;
using engine::Screen;
using engine::Vector2;

namespace {

engine::RectTransform* RectOf(engine::Image* image) {
  return image ? image->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
}

Vector2 SizeOf(engine::Image* image) {
  engine::RectTransform* rect = RectOf(image);
  return rect ? rect->size() : Vector2(0, 0);
}

bool WheelMode() {
  return engine::VehicleSettings::Instance().mobileController == engine::MobileController::SteeringWheel;
}

}  // namespace

float SteeringWheelWidget::AngleFromUp(Vector2 offset) {
  const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
  // A finger on the centre has no direction, and dividing by its length would give NaN.
  if (length <= 1e-5f) return 0.0f;
  // Rounding can push the ratio just past 1, where acos returns NaN; hence the clamp.
  return std::acos(Mathf::Clamp(offset.y / length, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

// The angle from up is unsigned, so the side of the centre decides the sign. On the right, moving
// from 30 to 45 degrees adds 15; on the left, the same clockwise motion runs from 45 to 30 and
// subtracts -15, which also adds 15. Near the vertical line through the centre the side is
// unreliable, so nothing is added there.
float SteeringWheelWidget::Turn(float wheelAngle, float previous, Vector2 touch, Vector2 centre, float deadZone,
                                float maximumAngle) {
  const float a = AngleFromUp(touch - centre);
  const float across = touch.x - centre.x;
  if (across > deadZone) {
    wheelAngle += a - previous;
  } else if (across < -deadZone) {
    wheelAngle -= a - previous;
  }
  return Mathf::Clamp(wheelAngle, -maximumAngle, maximumAngle);
}

float SteeringWheelWidget::Straighten(float wheelAngle, float resetSpeed) {
  // Without this snap the wheel would swing back and forth across zero. At a speed of 12, an angle
  // of 30 goes to 18, 6 and then 0.
  if (std::fabs(wheelAngle) < resetSpeed) return 0.0f;
  return wheelAngle > 0.0f ? wheelAngle - resetSpeed : wheelAngle + resetSpeed;
}

float SteeringWheelWidget::InputOf(float wheelAngle, float maximumAngle, float multiplier) {
  if (maximumAngle <= 0.0f) return 0.0f;
  // With a maximum of 120 and a multiplier of 1.5, an angle of 45 is 37.5 hundredths, rounds to 38
  // and gives 0.57.
  const float hundredths = std::nearbyint(wheelAngle / maximumAngle * 100.0f);  // half to even
  return Mathf::Clamp(hundredths / 100.0f * multiplier, -1.0f, 1.0f);
}

void SteeringWheelWidget::Awake() {
  if (!image && transform()->childCount() > 0) image = transform()->GetChild(0)->gameObject()->GetComponent<engine::Image>();
  if (PlayerData::instance) inputMultiplier = PlayerData::instance->steeringWheelInputMult;
  const Vector2 size = SizeOf(image.get());
  // CenterAt moves the wheel down by half its height, so that half is added here to leave it at
  // mid-screen. On a 1920 by 1080 screen with a picture 300 high, home is (480, 690) and the wheel
  // lands at (480, 540).
  home = Vector2(static_cast<float>(Screen::width() / 4), static_cast<float>(Screen::height() / 2) + size.y / 2.0f);
  if (image) image->gameObject()->SetActive(false);
}

void SteeringWheelWidget::CenterAt(Vector2 at) {
  engine::Image* wheel = image.get();
  if (!wheel) return;
  const Vector2 size = SizeOf(wheel);
  if (engine::RectTransform* rect = RectOf(wheel)) rect->SetPosition(at - Vector2(0, size.y / 2.0f));
  wheel->gameObject()->SetActive(true);
  engine::Log::Info("CenterSteeringWheelImage : {}", at);
  pressed = true;
  touchPosition = at;
  if (engine::RectTransform* rect = RectOf(wheel)) centre = rect->position();
  // Starting from the grab's own angle keeps the first Turn from adding a jump left over from an
  // earlier drag.
  previousAngle = AngleFromUp(touchPosition - centre);
}

void SteeringWheelWidget::Update() {
  if (!WheelMode()) {
    gameObject()->SetActive(false);
    return;
  }
  Step();
}

void SteeringWheelWidget::Step() {
  engine::Image* wheel = image.get();
  const Vector2 size = SizeOf(wheel);
  const int width = Screen::width();
  for (const engine::Touch& touch : Input::touches()) {
    if (!InDrivingArea(touch.position, Screen::height())) continue;
    if (touch.position.x >= static_cast<float>(width / 2) - size.x / 2.0f) continue;
    switch (touch.phase) {
      case engine::TouchPhase::Began:
        // A touch within one wheel width of the left edge hides the wheel instead of grabbing it;
        // it returns at home once no touches remain.
        if (touch.position.x < size.x) {
          if (wheel) wheel->gameObject()->SetActive(false);
        } else {
          CenterAt(touch.position);
        }
        break;
      case engine::TouchPhase::Moved: touchPosition = Input::mousePosition(); break;
      case engine::TouchPhase::Ended:
      case engine::TouchPhase::Canceled: pressed = false; break;
      default: break;
    }
  }
  if (engine::RectTransform* rect = RectOf(wheel)) centre = rect->position();
  if (pressed) {
    const float a = AngleFromUp(touchPosition - centre);
    angle = Turn(angle, previousAngle, touchPosition, centre, deadZoneRadius, maximumAngle);
    // Refreshed even when Turn ignored the move, so a finger crossing the dead zone does not add
    // the skipped angle on the far side.
    previousAngle = a;
  } else if (angle != 0.0f) {
    angle = Straighten(angle, resetSpeed);
  }
  if (wheel) wheel->transform()->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, -angle));
  input = InputOf(angle, maximumAngle, inputMultiplier);
  if (Input::touchCount() == 0 && wheel && !wheel->gameObject()->activeSelf()) CenterAt(home);
}

}  // namespace game
