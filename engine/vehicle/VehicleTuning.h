#pragma once
// Everything that makes one car drive the way it does: body, wheels and suspension, tyres, engine,
// gearbox, brakes, steering and air drag. Lengths in metres, masses in kilograms, in the car's own
// frame with its origin on the road between the wheels (x right, y up, z forward).
//
// FromPerformance builds a car from a record's performance rating (about -20 .. +20; 0 is a middling
// car). Race-line speeds are scaled to a car as 50 + (speed - 50) * (1 + performance / 100), so a car
// must reach that speed for the fastest lines (150 km/h authored) with room to spare: its top speed
// is set 15 % above it, plus 15 km/h, and its power grows with the rating.
#include "engine/math/Vector3.h"
#include "engine/vehicle/TorqueCurve.h"

#include <vector>

namespace engine {

struct VehicleTuning {
  // Body.
  float mass = 1300.0f;
  Vector3 bodySize{1.8f, 1.25f, 4.3f};
  Vector3 bodyCenter{0.0f, 0.95f, 0.0f};
  Vector3 centerOfMass{0.0f, 0.45f, 0.0f};

  // Wheels and suspension. Bullet's units: stiffness and damping are per kilogram of car.
  float wheelRadius = 0.33f;
  float wheelbase = 2.6f;
  float trackWidth = 1.56f;
  float wheelMountHeight = 0.57f;  // suspension top above the car's origin
  float suspensionRestLength = 0.3f;
  float suspensionTravel = 0.2f;  // either way from rest
  float suspensionStiffness = 40.0f;
  float suspensionCompressionDamping = 2.5f;
  float suspensionReboundDamping = 3.5f;
  float rollInfluence = 0.05f;  // how much of the tyres' side push rolls the body (1 = all of it)

  // Tyres: friction coefficient, sideways and along.
  float tyreGrip = 1.4f;

  // Engine and gearbox.
  TorqueCurve torqueCurve;          // built by FromPerformance
  float idleRpm = 900.0f;
  float redlineRpm = 6800.0f;
  float launchRpm = 3200.0f;        // clutch slip holds the engine near this when pulling away
  std::vector<float> gearRatios{3.3f, 2.15f, 1.6f, 1.25f, 1.0f, 0.82f};
  float reverseRatio = 3.4f;
  float finalDrive = 3.9f;
  float drivetrainEfficiency = 0.85f;
  float frontDriveShare = 0.4f;     // share of the drive on the front axle (0 rear drive, 1 front drive)
  float upshiftRpm = 6300.0f;
  float downshiftRpm = 3000.0f;
  float gearChangeTime = 0.2f;      // seconds without drive while the gear changes

  // Brakes: deceleration of full braking on a grippy road, and the share on the front axle.
  float brakeDeceleration = 9.5f;
  float brakeFrontShare = 0.6f;
  float engineBrakeDeceleration = 0.6f;  // throttle off, in gear

  // Resistance.
  float dragArea = 0.7f;           // drag coefficient times frontal area, m^2
  float rollingResistance = 0.013f;

  // Steering: full lock at walking pace, narrowing with speed so that full lock asks the tyres for at
  // most `steerGripUse` of their grip.
  float maxSteerAngle = 35.0f;  // degrees
  float steerGripUse = 0.8f;

  // The car a performance rating stands for; ratings beyond +-50 are clamped.
  static VehicleTuning FromPerformance(float performance);
  // The top speed FromPerformance aims at for a rating, km/h.
  static float DesignTopSpeed(float performance);

  // Steering lock in degrees at a speed (km/h, either direction).
  float SteerLockAt(float speedKmh) const;
};

}  // namespace engine
