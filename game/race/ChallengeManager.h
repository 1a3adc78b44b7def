#pragma once
// The race scene's holder of the running challenge's kind. The race launch sets it when the race
// scene loads; the objectives and checkpoints that read it come with the challenge rules.
#include "engine/core/Component.h"
#include "game/core/ChallengeType.h"

namespace game {

class ChallengeManager : public engine::Component {
 public:
  // The live holder: the first one claims it, a later one destroys its own object.
  static ChallengeManager* instance;

  ChallengeType currentChallenge = ChallengeType::RACE;

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
