/*
 * Drives the player's car through input events rather than by steering it directly. Each Update
 * during DRIVE looks ahead along the track interfaces for a point to aim at and the slowest lane
 * speed, turns these into a steering demand from -1 to 1 and a brake decision, and passes them to
 * the chosen controls. The helpers remember what is held and push an event only on a change, so
 * that state must match what the InputSystem was last told. Outside DRIVE everything is let go.
 */
#include "game/autoplay/DriverBot.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "engine/vehicle/VehicleSettings.h"
#include "game/driving/MobileButtons.h"
#include "game/driving/PlayerCarController.h"
#include "game/driving/SteeringWheelWidget.h"
#include "game/race/RaceSequenceManager.h"
#include "game/track/RaceTrackManager.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::InputEvent;
using engine::InputSystem;
using engine::KeyCode;
using engine::Mathf;
using engine::Screen;
using engine::Vector2;
using engine::Vector3;

namespace {
// These values index kKeys and the finger and key state, and a finger's touch id is 10 plus its
// value. Release counts through all three, so a new hold needs its loop and the arrays extended.
enum Hold { kLeft = 0, kRight = 1, kBrake = 2 };
constexpr KeyCode kKeys[3] = {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::Space};
constexpr float kLookAheadTime = 0.7f;   // seconds of the car's speed to aim ahead
constexpr float kMinLookAhead = 14.0f;   // metres
constexpr float kBrakeTime = 2.0f;       // seconds ahead whose lane speeds the bot brakes for
constexpr float kBrakeMargin = 6.0f;     // km/h over the slowest lane speed ahead before braking

// Returns the length on the ground from before normalising; a vector too short to normalise keeps
// its tiny length, which SteerDemand uses to detect an aim point right at the car.
float Flatten(Vector3& v) {
  v.y = 0.0f;
  const float length = v.magnitude();
  if (length > 1e-5f) v = v / length;
  return length;
}

float MeanLaneSpeed(const RaceTrackManager_TrackInterface& at) {
  if (at.raceLineNodeCount() == 0) return 0.0f;
  float sum = 0.0f;
  for (int i = 0; i < at.raceLineNodeCount(); ++i) sum += at.GetRaceLineNode(i)->speed();
  return sum / static_cast<float>(at.raceLineNodeCount());
}
}  // namespace

// An unknown name returns false and leaves controls as it was.
bool DriverBot::Parse(const std::string& name, Controls& controls) {
  if (name == "touch") controls = Controls::Touch;
  else if (name == "tilt") controls = Controls::Tilt;
  else if (name == "wheel") controls = Controls::Wheel;
  else if (name == "keys") controls = Controls::Keys;
  else return false;
  return true;
}

// Keys fall under the default and share the touch buttons' mode.
int32_t DriverBot::ControlModeFor(Controls controls) {
  switch (controls) {
    case Controls::Tilt: return MobileButtons::kTilt;
    case Controls::Wheel: return MobileButtons::kSteeringWheel;
    default: return MobileButtons::kTouchButtons;
  }
}

// Works as a feedback loop: the thumb moves by the gap between the wanted angle and the one the
// wheel shows, limited per frame, so it keeps moving until the wheel itself arrives.
float DriverBot::NextThumbAngle(float thumb, float wanted, float shown, float reach) {
  const float step = Mathf::Clamp(wanted - shown, -kThumbTurnPerFrame, kThumbTurnPerFrame);
  return Mathf::Clamp(thumb + step, -reach, reach);
}

// The angle is measured on the ground plane, so slopes don't count. The cross product gives its
// sign: heading along +z with the aim towards +x gives a positive demand, which Update treats as
// right.
float DriverBot::SteerDemand(const Vector3& heading, const Vector3& toAim) {
  Vector3 h = heading, d = toAim;
  Flatten(h);
  if (Flatten(d) <= 1e-5f) return 0.0f;
  float angle = Vector3::Angle(h, d);
  if (Vector3::Cross(h, d).y < 0.0f) angle = -angle;
  return Mathf::Clamp(angle / kFullLockAngle, -1.0f, 1.0f);
}

// Walks the interfaces from the driver's current target, adding up distances from the car. At 90
// km/h (25 m/s) it aims at the first interface at least 17.5 m away and takes the slowest mean
// lane speed over 50 m; below 72 km/h the 14 m minimum sets the aim. On false, aim and slowest are
// not set.
bool DriverBot::LookAhead(const PlayerCarController& driver, float speed, Vector3& aim, float& slowest) const {
  RaceTrackManager* track = RaceTrackManager::instance();
  const int n = track ? track->GetInterfaceCount() : 0;
  int i = driver.GetCurrentTarget();
  if (n == 0 || i < 0) return false;
  const float metres = speed / 3.6f;
  const float aimAt = std::max(kMinLookAhead, metres * kLookAheadTime);
  const float brakeFor = std::max(aimAt, metres * kBrakeTime);
  Vector3 from = driver.transform()->position();
  float travelled = 0.0f;
  slowest = 1e9f;
  bool aimed = false;
  // The index wraps past the last interface to the first, and counting steps to n ends the walk
  // after one lap on a short track.
  for (int step = 0; step < n && travelled < brakeFor; ++step, i = (i + 1) % n) {
    const RaceTrackManager_TrackInterface* at = track->GetInterface(i);
    travelled += Vector3::Distance(from, at->position());
    from = at->position();
    slowest = std::min(slowest, MeanLaneSpeed(*at));
    if (!aimed && travelled >= aimAt) {
      aim = at->position();
      aimed = true;
    }
  }
  // Reached only when a whole lap is shorter than the aiming distance; the last interface visited
  // then serves.
  if (!aimed) aim = from;
  return true;
}

// Without an InputSystem the state stays unchanged, so the press or release is tried again on the
// next call. A finger already down ignores a new position; only Wheel moves one.
void DriverBot::Touch(int finger, bool down, Vector2 at) {
  InputSystem* input = InputSystem::Current();
  if (!input || fingerDown_[finger] == down) return;
  fingerDown_[finger] = down;
  // The finger lifts where it last was, which for the thumb on the wheel is not where it came
  // down.
  input->Push(down ? InputEvent::TouchDown(10 + finger, at) : InputEvent::TouchUp(10 + finger, fingerAt_[finger]));
  fingerAt_[finger] = at;
}

// The thumb stays on the wheel from the start to the finish, as a player's would: let go, the wheel
// turns back to straight by itself. It comes down at a quarter of the screen's width, at mid height,
// and goes round the wheel's centre half a wheel below.
void DriverBot::Wheel(float demand) {
  MobileButtons* buttons = MobileButtons::live();
  SteeringWheelWidget* wheel = buttons ? buttons->steeringWheel.get() : nullptr;
  if (!wheel || !wheel->image) return;
  InputSystem* input = InputSystem::Current();
  if (!input) return;
  const float radius = wheel->image->gameObject()->GetComponent<engine::RectTransform>()->size().y / 2.0f;
  // The first call only puts the thumb down; turning starts with the next one, measured from this
  // grip.
  if (!fingerDown_[kLeft]) {
    wheelGrip_ = Vector2(static_cast<float>(Screen::width()) * 0.25f, static_cast<float>(Screen::height()) * 0.5f);
    thumbAngle_ = 0.0f;
    Touch(kLeft, true, wheelGrip_);
    return;
  }
  // Divides the multiplier out of the demand: 0.5 with a multiplier of 2 asks for a quarter of the
  // maximum angle. The floor of 0.1 prevents a division by zero.
  const float multiplier = std::max(wheel->inputMultiplier, 0.1f);
  const float wanted = Mathf::Clamp(demand / multiplier, -1.0f, 1.0f) * wheel->maximumAngle;
  // Stopping at 150 degrees keeps the thumb short of the wheel's lowest point at 180.
  thumbAngle_ = NextThumbAngle(thumbAngle_, wanted, wheel->angle, std::min(wheel->maximumAngle, 150.0f));
  const float radians = thumbAngle_ * Mathf::Deg2Rad;
  const Vector2 centre = wheelGrip_ - Vector2(0.0f, radius);
  // Angle 0 is the top of the wheel, exactly the grip point, and positive angles go round to the
  // right.
  const Vector2 at = centre + Vector2(std::sin(radians), std::cos(radians)) * radius;
  if (at.x == fingerAt_[kLeft].x && at.y == fingerAt_[kLeft].y) return;
  fingerAt_[kLeft] = at;
  input->Push(InputEvent::TouchMove(10 + kLeft, at));
}

void DriverBot::Key(int which, bool down) {
  InputSystem* input = InputSystem::Current();
  if (!input || keyDown_[which] == down) return;
  keyDown_[which] = down;
  input->Push(down ? InputEvent::KeyDown(kKeys[which]) : InputEvent::KeyUp(kKeys[which]));
}

// Can be called every frame, as Update does outside DRIVE: only what is still held or tilted sends
// an event.
void DriverBot::Release() {
  for (int k = 0; k < 3; ++k) {
    Touch(k, false, fingerAt_[k]);
    Key(k, false);
  }
  if (tilt_ != 0.0f) {
    tilt_ = 0.0f;
    if (InputSystem* input = InputSystem::Current()) input->Push(InputEvent::Acceleration(Vector3::zero));
  }
}

// Without this, a finger, key or tilt would stay applied after the bot stops updating.
void DriverBot::OnDisable() { Release(); }

void DriverBot::Update() {
  RaceSequenceManager* sequence = RaceSequenceManager::instance;
  engine::VehiclePhysics* car = engine::VehicleSceneManager::Instance().activePlayerVehicle();
  PlayerCarController* driver = car ? car->GetComponent<PlayerCarController>() : nullptr;
  Vector3 aim;
  float slowest = 0.0f;
  const float speed = car ? std::fabs(car->speed()) : 0.0f;
  // LookAhead comes last because it needs a driver and fills aim and slowest, which the code below
  // relies on.
  if (!sequence || sequence->current() != RaceSequence::DRIVE || !driver || !LookAhead(*driver, speed, aim, slowest)) {
    Release();
    return;
  }
  const float demand = SteerDemand(car->transform()->forward(), aim - car->transform()->position());
  // Both speeds are in km/h: with 80 as the slowest ahead, the brake goes on above 86 and comes
  // off at 86 or below.
  const bool brake = speed > slowest + kBrakeMargin;
  const bool left = demand < -kSteerDeadBand, right = demand > kSteerDeadBand;
  const int w = Screen::width(), h = Screen::height();
  const Vector2 leftZone(w * 0.08f, h * 0.3f), rightZone(w * 0.92f, h * 0.3f), brakeZone(w * 0.5f, h * 0.3f);
  const Vector2 wheelBrakeZone(w * 0.75f, h * 0.3f);  // the wheel has the left half
  switch (controls) {
    case Controls::Touch:
      Touch(kLeft, left, leftZone);
      Touch(kRight, right, rightZone);
      Touch(kBrake, brake, brakeZone);
      break;
    case Controls::Tilt: {
      // Tilt carries the demand in proportion, divided by the player's sensitivity: 0.5 at
      // sensitivity 2 becomes a reading of 0.25. The floor of 0.1 keeps the divisor above zero.
      const float sensitivity = std::max(engine::VehicleSettings::Instance().tiltSensitivity, 0.1f);
      const float tilt = demand / sensitivity;
      // Changes of a thousandth or less are not sent; tilt_ keeps the last reading sent, so slow
      // drift still adds up to an event.
      if (std::fabs(tilt - tilt_) > 1e-3f) {
        tilt_ = tilt;
        if (InputSystem* input = InputSystem::Current()) input->Push(InputEvent::Acceleration(Vector3(tilt, 0.0f, 0.0f)));
      }
      Touch(kBrake, brake, brakeZone);
      break;
    }
    case Controls::Wheel:
      Wheel(demand);
      Touch(kBrake, brake, wheelBrakeZone);
      break;
    case Controls::Keys:
      Key(kLeft, left);
      Key(kRight, right);
      Key(kBrake, brake);
      break;
  }
}

}  // namespace game
