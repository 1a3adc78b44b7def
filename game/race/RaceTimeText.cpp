#include "game/race/RaceTimeText.h"

#include "engine/text/CompositeFormat.h"
#include "game/core/TimeString.h"

#include <cmath>
#include <cstdint>

namespace game {
namespace {

// Floors are taken in single precision, as the clocks are held, before any remainder.
int64_t Floor(float value) { return static_cast<int64_t>(std::floor(value)); }

// A clock or gap that is not a finite number (a fault upstream) reads as 0 rather than as garbage.
float Sane(float value) { return std::isfinite(value) ? value : 0.0f; }

}  // namespace

std::string RaceTimerText(float raceTimer) {
  raceTimer = Sane(raceTimer);
  if (raceTimer <= 3600.0f) return TimeString(raceTimer);
  int64_t s = Floor(raceTimer);
  int64_t hundredths = Floor(raceTimer * 100.0f) % 100;
  return engine::Format("{0:0}:{1:00}:{2:00}.{3:00}", s / 3600, (s / 60) % 60, s % 60, hundredths);
}

std::string TimeGapText(float gap) {
  gap = Sane(gap);
  float magnitude = std::fabs(gap);
  return engine::Format("{0}{1:0}.{2:00}", gap > 0 ? "+ " : "- ", Floor(magnitude), Floor(magnitude * 100.0f) % 100);
}

std::string ResultGapText(float magnitude) {
  magnitude = std::fabs(Sane(magnitude));
  return engine::Format("{0:00}.{1:00}", Floor(magnitude), Floor(magnitude * 100.0f) % 100);
}

}  // namespace game
