#pragma once
// Figures of a car on a flat test road, the same every run: time from standstill to 100 km/h at full
// throttle, the top speed it settles at, and the distance full braking takes from 100 km/h to a stop.
// Runs in an Engine of its own, so none may be live when it is called.
#include "engine/vehicle/VehicleTuning.h"

#include <string>

namespace engine {

struct DynoFigures {
  bool ok = false;               // false when no Engine could be made or the car never got to 100
  float zeroToHundredSeconds = 0.0f;
  float topSpeedKmh = 0.0f;
  float hundredToZeroMetres = 0.0f;
};

DynoFigures RunDyno(const VehicleTuning& tuning);
// "0-100 km/h: <s> s, top speed: <km/h> km/h, 100-0 km/h: <m> m"
std::string DynoLine(const DynoFigures& figures);

}  // namespace engine
