#include "game/core/TimeString.h"

#include <fmt/format.h>

#include <cmath>

namespace game {

std::string TimeString(float seconds) {
  // Times are never negative in play; a negative or non-finite value (a fault upstream) reads as 0
  // instead of a garbled text.
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  // The hundredths are taken from the product in single precision, as the value is held.
  float hundredthsTotal = seconds * 100.0f;
  auto minutes = static_cast<long long>(std::floor(seconds / 60.0f));
  auto wholeSeconds = static_cast<long long>(std::floor(seconds)) % 60;
  auto hundredths = static_cast<long long>(std::floor(hundredthsTotal)) % 100;
  // "{0:0}:{1:00}.{2:00}" of three whole numbers that are never negative, written directly: the race
  // clock is written 25 times a second, and the general formatter reads its pattern each time.
  return fmt::format("{}:{:02}.{:02}", minutes, wholeSeconds, hundredths);
}

}  // namespace game
