/*
 * Polls the race sequence each frame and plays a sound when the countdown digit or the state
 * changes, comparing both with the values kept from the previous frame.
 */
#include "game/race/CountdownBeeps.h"

#include "game/frontend/AudioManager.h"
#include "game/race/RaceSequenceManager.h"

#include <cmath>

namespace game {

int CountdownBeeps::Digit(float countdownTimer) {
  // The negated test also sends NaN to 0. Otherwise 2.3 rounds up to 3, while exactly 2.0 stays 2.
  if (!(countdownTimer > 0.0f)) return 0;
  return static_cast<int>(std::ceil(countdownTimer));
}

void CountdownBeeps::Update() {
  RaceSequenceManager* sequence = RaceSequenceManager::instance;
  if (!sequence) return;
  const RaceSequence state = sequence->current();
  if (state == RaceSequence::COUNTDOWN) {
    const int digit = Digit(sequence->countdownTimer);
    if (digit > 0 && digit != lastDigit_) AudioManager::PlayClip(beepSound);
    lastDigit_ = digit;
  } else {
    // A restart counts down again from the top.
    lastDigit_ = 0;
  }
  // Entering DRIVE from a state other than COUNTDOWN stays silent.
  if (state == RaceSequence::DRIVE && lastState_ == RaceSequence::COUNTDOWN) AudioManager::PlayClip(goSound);
  lastState_ = state;
}

}  // namespace game
