#pragma once
// What an AI driver saw ahead during the last contact phase: per lane the nearest car and its speed,
// and the mean speed of the cars counted within 200 m.
#include <array>
#include <cstdint>
#include <limits>

namespace game {

struct RaceDriverLaneSpeedInfo {
  static constexpr float None = std::numeric_limits<float>::infinity();

  std::array<float, 5> Distance{None, None, None, None, None};  // metres; None = no car seen
  std::array<float, 5> Speed{None, None, None, None, None};     // km/h along the AI car's heading
  int32_t CarCount = 0;
  float CarSpeedSum = 0.0f;

  void Clear() {
    CarCount = 0;
    CarSpeedSum = 0.0f;
    Distance.fill(None);
    Speed.fill(None);
  }
};

}  // namespace game
