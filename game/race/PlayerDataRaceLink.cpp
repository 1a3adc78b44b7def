/*
 * Answers the race's questions from the live PlayerData and lets the player data ask who won. The
 * adapter holds no state and looks the instance up on each call, so a pointer kept after the
 * player data has gone still gets defaults: not completed, nothing recorded, control mode 2.
 */
#include "game/race/PlayerDataRaceLink.h"

#include "game/core/PlayerData.h"
#include "game/core/PlayerDataLinks.h"
#include "game/race/RaceProgress.h"
#include "game/race/RaceSequenceManager.h"

namespace game {
namespace {

// The player data as the race sees it.
class PlayerDataProgress final : public RaceProgress {
 public:
  bool IsChallengeCompleted(const ChallengeDefinition& challenge) const override {
    return PlayerData::instance && PlayerData::instance->IsChallengeCompleted(challenge);
  }
  void AddChallengeScore(const ChallengeDefinition& challenge, float score, bool timeValue) override {
    if (PlayerData::instance) PlayerData::instance->AddChallengeScore(challenge, score, timeValue);
  }
  int32_t ControlMode() override { return PlayerData::instance ? PlayerData::instance->GetInt("ControlMode", 2) : 2; }
};

}  // namespace

RaceProgress* LivePlayerDataProgress() {
  static PlayerDataProgress progress;
  return PlayerData::instance ? &progress : nullptr;
}

void LinkRaceOutcome(PlayerDataLinks& links) {
  // Looks the sequence up when called, not when linked; without a race it answers false.
  links.playerVictory = [] { return RaceSequenceManager::instance && RaceSequenceManager::instance->playerVictory; };
}

}  // namespace game
