#pragma once
// Pieces of a race scene that the race sequence drives and that come from parts not built yet: the
// engine's quality level and the traffic manager. The scene set-up (or a test) puts an implementation
// in place; without one the quality level reads 0 and there is no traffic to switch.
#include <cstdint>

namespace game {

class RaceEnvironment {
 public:
  virtual ~RaceEnvironment() = default;

  // The engine's current quality level.
  virtual int32_t QualityLevel() const = 0;
  // Enables or disables the traffic manager on the track model's object; false when there is none.
  virtual bool SetTrafficEnabled(bool enabled) = 0;

  static RaceEnvironment* Current();
  static void SetCurrent(RaceEnvironment* environment);
};

}  // namespace game
