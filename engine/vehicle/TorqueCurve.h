#pragma once
// Engine torque against engine speed: points (rpm, newton metres) joined by straight lines, flat
// beyond the ends.
#include <vector>

namespace engine {

class TorqueCurve {
 public:
  struct Point {
    float rpm;
    float torque;
  };

  TorqueCurve() = default;
  // Points are sorted by rpm.
  explicit TorqueCurve(std::vector<Point> points);

  float TorqueAt(float rpm) const;
  // Power in watts at an engine speed.
  float PowerAt(float rpm) const;
  // The highest power over the curve's range and the rpm where it lies.
  float PeakPower(float* atRpm = nullptr) const;
  // The same shape scaled so that its peak power is `watts`.
  TorqueCurve ScaledToPeakPower(float watts) const;

  const std::vector<Point>& points() const { return points_; }

 private:
  std::vector<Point> points_;
};

}  // namespace engine
