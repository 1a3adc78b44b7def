#pragma once
// The enumerations every driver shares: how it navigates, how it gets out of trouble, and which of its
// trigger volumes saw a threat.
#include <cstdint>

namespace game {

enum class RaceDriverNavigationMode : int32_t {
  LineFollowing = 0,
  SpeedAveraging = 1,  // lasts one navigation step: speed capped at the mean of the cars ahead
  ObstacleAvoidance = 2,
  Recovery = 3,
};

enum class RaceDriverRecoveryDriveMode : int32_t { Forward = 0, Reverse = 1 };

enum class ThreatRegion : int32_t { Front = 0, Left = 1, Right = 2, LongRange = 3, Sphere = 4, Merge = 5 };

}  // namespace game
