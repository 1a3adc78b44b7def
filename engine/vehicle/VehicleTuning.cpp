#include "engine/vehicle/VehicleTuning.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kAirDensity = 1.225f;
constexpr float kGravity = 9.81f;
constexpr float kRpmToRadians = 2.0f * 3.14159265f / 60.0f;
constexpr float kDegrees = 180.0f / 3.14159265f;

float ClampRating(float performance) { return std::clamp(performance, -50.0f, 50.0f); }
}  // namespace

float VehicleTuning::DesignTopSpeed(float performance) {
  const float fastestLine = 50.0f + 100.0f * (1.0f + ClampRating(performance) / 100.0f);
  return fastestLine * 1.15f + 15.0f;
}

VehicleTuning VehicleTuning::FromPerformance(float performance) {
  const float rating = ClampRating(performance);
  VehicleTuning t;
  const float power = 150000.0f * (1.0f + rating / 60.0f);  // watts at the crank
  // A road engine's shape: torque building to a plateau, falling off towards the redline.
  t.torqueCurve = TorqueCurve({{800, 0.55f}, {2000, 0.8f}, {3500, 0.97f}, {4500, 1.0f}, {5500, 0.95f},
                               {6300, 0.86f}, {6800, 0.78f}, {7200, 0.6f}})
                      .ScaledToPeakPower(power);
  float peakRpm = 0.0f;
  t.torqueCurve.PeakPower(&peakRpm);

  const float top = DesignTopSpeed(rating) / 3.6f;  // m/s
  // Air drag that balances the power at the top speed.
  const float wheelPower = power * t.drivetrainEfficiency;
  const float rolling = t.rollingResistance * t.mass * kGravity;
  t.dragArea = std::max((wheelPower / top - rolling) / (0.5f * kAirDensity * top * top), 0.2f);
  // Top gear reaches the top speed just past the power peak.
  const float topGearRpm = peakRpm * 1.05f;
  t.finalDrive = topGearRpm * kRpmToRadians * t.wheelRadius / (top * t.gearRatios.back());
  t.upshiftRpm = std::min(peakRpm * 1.1f, t.redlineRpm - 300.0f);
  return t;
}

float VehicleTuning::SteerLockAt(float speedKmh) const {
  const float v = std::fabs(speedKmh) / 3.6f;
  if (v < 0.5f) return maxSteerAngle;
  const float gripLock = std::atan(wheelbase * steerGripUse * tyreGrip * kGravity / (v * v)) * kDegrees;
  return std::min(maxSteerAngle, gripLock);
}

}  // namespace engine
