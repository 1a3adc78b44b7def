#pragma once
// The automatic gearbox and what the pedals mean in each gear.
//
// Forward gears change up past the upshift speed and down below the downshift speed; each change
// takes gearChangeTime, during which there is no drive and changingGear() is set. Auto-reverse: with
// the setting on, braking at a standstill engages reverse, where the brake pedal drives backwards and
// the throttle brakes; throttle at a standstill in reverse goes back to first gear. Without
// auto-reverse the brake only brakes, and a car in reverse still returns to first on the throttle.
#include "engine/vehicle/VehicleTuning.h"

namespace engine {

class Gearbox {
 public:
  struct Input {
    float dt = 0.0f;
    float speedKmh = 0.0f;  // along the car's forward axis, negative backwards
    float throttle = 0.0f;
    float brake = 0.0f;
    bool autoReverse = false;
  };
  // What the pedals ask of the car in the present gear.
  struct Demand {
    float drive = 0.0f;  // engine pedal, 0.. (throttle forward, brake pedal in reverse)
    float brake = 0.0f;  // 0..1
  };

  explicit Gearbox(const VehicleTuning* tuning = nullptr) : tuning_(tuning) {}
  void SetTuning(const VehicleTuning* tuning) { tuning_ = tuning; }

  Demand Update(const Input& input);
  // Engine speed for a road speed in the present gear (before clutch slip).
  float WheelDrivenRpm(float speedKmh) const;
  float Ratio() const;  // the present gear's ratio times the final drive, negative in reverse

  int gear() const { return gear_; }          // forward gear 0 (first) .. n-1; 0 in reverse
  int direction() const { return direction_; }  // 1 forward, -1 reverse
  bool changingGear() const { return changeTimer_ > 0.0f; }
  // Back to first gear at once (a held car, a reset).
  void Reset();

 private:
  void BeginChange(int gear, int direction);

  const VehicleTuning* tuning_;
  int gear_ = 0;
  int direction_ = 1;
  int nextGear_ = 0;
  int nextDirection_ = 1;
  float changeTimer_ = 0.0f;
};

}  // namespace engine
