/*
 * Turns a list of rpm and torque points into torque, power and peak power. The lookup relies on
 * the order the constructor puts the points in; power builds on that lookup, the peak on sampled
 * power, and scaling on the peak.
 */
#include "engine/vehicle/TorqueCurve.h"

#include <algorithm>

namespace engine {
namespace {
constexpr float kRpmToRadians = 2.0f * 3.14159265f / 60.0f;
}

TorqueCurve::TorqueCurve(std::vector<Point> points) : points_(std::move(points)) {
  std::sort(points_.begin(), points_.end(), [](const Point& a, const Point& b) { return a.rpm < b.rpm; });
}

float TorqueCurve::TorqueAt(float rpm) const {
  if (points_.empty()) return 0.0f;
  if (rpm <= points_.front().rpm) return points_.front().torque;
  if (rpm >= points_.back().rpm) return points_.back().torque;
  for (std::size_t i = 1; i < points_.size(); ++i) {
    const Point& a = points_[i - 1];
    const Point& b = points_[i];
    // The returns above leave rpm greater than a.rpm, so two points at the same rpm never give a
    // zero divisor here. Between (1000, 100) and (3000, 200), 1500 rpm gives 125.
    if (rpm <= b.rpm) return a.torque + (b.torque - a.torque) * (rpm - a.rpm) / (b.rpm - a.rpm);
  }
  return points_.back().torque;
}

float TorqueCurve::PowerAt(float rpm) const { return TorqueAt(rpm) * rpm * kRpmToRadians; }

float TorqueCurve::PeakPower(float* atRpm) const {
  float best = 0.0f, bestRpm = 0.0f;
  // An empty curve leaves atRpm unwritten.
  if (points_.empty()) return 0.0f;
  const float from = points_.front().rpm, to = points_.back().rpm;
  // The peak is the best of 201 even samples: from 1000 to 7000 rpm they lie 30 rpm apart.
  for (int i = 0; i <= 200; ++i) {
    const float rpm = from + (to - from) * static_cast<float>(i) / 200.0f;
    const float power = PowerAt(rpm);
    if (power > best) {
      best = power;
      bestRpm = rpm;
    }
  }
  if (atRpm) *atRpm = bestRpm;
  return best;
}

TorqueCurve TorqueCurve::ScaledToPeakPower(float watts) const {
  const float peak = PeakPower();
  if (peak <= 0.0f) return *this;
  std::vector<Point> scaled = points_;
  for (Point& p : scaled) p.torque *= watts / peak;
  return TorqueCurve(std::move(scaled));
}

}  // namespace engine
