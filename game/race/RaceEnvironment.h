#pragma once
// Pieces of a race scene that the race sequence drives and that come from parts not built yet: the
// cars' vehicle physics, the audio listener, the quality level and the traffic manager. The scene
// set-up (or a test) puts an implementation in place; without one these calls do nothing.
#include <cstdint>

namespace game {

class RaceEnvironment {
 public:
  virtual ~RaceEnvironment() = default;

  // The can-be-controlled flag of every car's vehicle physics in the loaded scenes.
  virtual void SetAllCarsControllable(bool controllable) = 0;
  // Destroys at once every object that carries vehicle physics.
  virtual void DestroyAllCars() = 0;
  virtual void SetAudioListenerPaused(bool paused) = 0;
  // The engine's current quality level.
  virtual int32_t QualityLevel() const = 0;
  // Enables or disables the traffic manager on the track model's object; false when there is none.
  virtual bool SetTrafficEnabled(bool enabled) = 0;

  static RaceEnvironment* Current();
  static void SetCurrent(RaceEnvironment* environment);
};

}  // namespace game
