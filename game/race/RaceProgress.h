#pragma once
// What a race asks of the player's data besides the best scores (which the challenge records read
// themselves): whether a challenge was completed, recording a result and the stored control mode.
// The player data store answers once it is live; tests put their own in place.
#include <cstdint>

namespace game {

struct ChallengeDefinition;

class RaceProgress {
 public:
  virtual ~RaceProgress() = default;

  virtual bool IsChallengeCompleted(const ChallengeDefinition& challenge) const = 0;
  // Records a race result: a time when timeValue, else a speed.
  virtual void AddChallengeScore(const ChallengeDefinition& challenge, float score, bool timeValue) = 0;
  // The stored "ControlMode"; 2 when none is stored. 0 or less means the player has not chosen yet.
  virtual int32_t ControlMode() = 0;

  // The progress put in place, else the live player data, or none.
  static RaceProgress* Current();
  static void SetCurrent(RaceProgress* progress);
};

}  // namespace game
