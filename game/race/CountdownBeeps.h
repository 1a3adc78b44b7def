#pragma once
// The countdown's beeps: one as each number of the countdown comes up (the digits the HUD shows) and
// a higher one as the race starts. They play on the audio manager's effects source, so the music
// ducks under them. One per race scene, beside the race sequence.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "game/race/RaceSequence.h"

#include <memory>

namespace game {

class CountdownBeeps : public engine::Component {
 public:
  std::shared_ptr<engine::AudioClip> beepSound;
  std::shared_ptr<engine::AudioClip> goSound;

  // The number shown `countdownTimer` seconds before the start (0: none).
  static int Digit(float countdownTimer);

  void Update() override;

 private:
  int lastDigit_ = 0;
  RaceSequence lastState_ = RaceSequence::LOAD;
};

}  // namespace game
