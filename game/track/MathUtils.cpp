#include "game/track/MathUtils.h"

#include "engine/log/Log.h"
#include "engine/text/CompositeFormat.h"

#include <cmath>
#include <cstdint>

namespace game {

std::string MathUtils::FloatToTimeString(float value) {
  // Beyond this the hundredths no longer fit an integer; no real lap time comes near it.
  constexpr float kLongestTime = 9.0e15f;
  if (!std::isfinite(value) || std::fabs(value) > kLongestTime) {
    engine::Log::Error("FloatToTimeString: {} is not a time", value);
    value = 0.0f;
  }
  const std::int64_t s = static_cast<std::int64_t>(std::floor(value));
  // value * 100 in single precision, as the time is held.
  const std::int64_t h = static_cast<std::int64_t>(std::floor(value * 100.0f)) % 100;
  if (value > 3600.0f) return engine::Format("{0:0}:{1:00}:{2:00}.{3:00}", s / 3600, (s / 60) % 60, s % 60, h);
  return engine::Format("{0:0}:{1:00}.{2:00}", s / 60, s % 60, h);
}

}  // namespace game
