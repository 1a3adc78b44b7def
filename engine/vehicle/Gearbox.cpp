/*
 * Turns pedals and road speed into a drive and brake demand, choosing gears on the way. Update
 * first runs down a change in progress, and only with none pending does it judge reverse, upshift
 * or downshift. BeginChange records the target and starts the timer; with a change time above
 * zero, gear_ and direction_ keep their old values until it runs out. The tuning pointer must be
 * set before Update, Ratio or WheelDrivenRpm is called.
 */
#include "engine/vehicle/Gearbox.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kStandstillKmh = 3.0f;
constexpr float kPedal = 0.1f;  // a pedal counts as pressed from here
constexpr float kRadiansToRpm = 60.0f / (2.0f * 3.14159265f);
}  // namespace

void Gearbox::Reset() {
  gear_ = nextGear_ = 0;
  direction_ = nextDirection_ = 1;
  changeTimer_ = 0.0f;
}

void Gearbox::BeginChange(int gear, int direction) {
  nextGear_ = gear;
  nextDirection_ = direction;
  changeTimer_ = tuning_->gearChangeTime;
  // Without a change time the gear is taken at once, since Update completes a change only while
  // the timer is running.
  if (changeTimer_ <= 0.0f) {
    gear_ = gear;
    direction_ = direction;
  }
}

float Gearbox::Ratio() const {
  if (direction_ < 0) return -tuning_->reverseRatio * tuning_->finalDrive;
  const auto& ratios = tuning_->gearRatios;
  if (ratios.empty()) return tuning_->finalDrive;
  return ratios[std::clamp(gear_, 0, static_cast<int>(ratios.size()) - 1)] * tuning_->finalDrive;
}

float Gearbox::WheelDrivenRpm(float speedKmh) const {
  const float wheelRadPerSecond = std::fabs(speedKmh) / 3.6f / tuning_->wheelRadius;
  // At 36 km/h with a 0.5 m wheel and a total ratio of 10: 10 m/s, 20 rad/s at the wheel, 200 at
  // the engine, about 1910 rpm.
  return wheelRadPerSecond * std::fabs(Ratio()) * kRadiansToRpm;
}

Gearbox::Demand Gearbox::Update(const Input& in) {
  const float throttle = std::max(in.throttle, 0.0f);
  const float brake = std::clamp(in.brake, 0.0f, 1.0f);
  const bool standstill = std::fabs(in.speedKmh) < kStandstillKmh;

  if (changeTimer_ > 0.0f) {
    changeTimer_ -= in.dt;
    if (changeTimer_ <= 0.0f) {
      // Falls through to the code below, so the pedals act in the new gear in this same update.
      changeTimer_ = 0.0f;
      gear_ = nextGear_;
      direction_ = nextDirection_;
    } else {
      // Clutch open: the brakes still work, the engine does not.
      const bool reversing = direction_ < 0 || nextDirection_ < 0;
      return {0.0f, reversing && in.autoReverse ? std::min(throttle, 1.0f) : brake};
    }
  }

  if (direction_ > 0) {
    if (in.autoReverse && standstill && brake > kPedal && throttle < kPedal) {
      BeginChange(0, -1);
      return {0.0f, brake};
    }
    const int last = static_cast<int>(tuning_->gearRatios.size()) - 1;
    const float rpm = WheelDrivenRpm(in.speedKmh);
    // The rpm comes from the absolute speed, so without the sign test a car rolling backwards
    // could shift up.
    if (gear_ < last && rpm > tuning_->upshiftRpm && in.speedKmh > 0.0f) {
      BeginChange(gear_ + 1, 1);
      return {0.0f, brake};
    }
    if (gear_ > 0 && rpm < tuning_->downshiftRpm) {
      BeginChange(gear_ - 1, 1);
      return {0.0f, brake};
    }
    return {throttle, brake};
  }

  // Reverse.
  if (throttle > kPedal && in.speedKmh > -kStandstillKmh) {
    BeginChange(0, 1);
    return {0.0f, 0.0f};
  }
  // Either pedal brakes here, and the stronger one wins.
  if (!in.autoReverse) return {0.0f, std::max(brake, std::min(throttle, 1.0f))};
  return {brake, std::min(throttle, 1.0f)};
}

}  // namespace engine
