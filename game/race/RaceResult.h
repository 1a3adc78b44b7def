#pragma once
// What the results panel shows at the end of a race, and which score is recorded, worked out from the
// race's outcome and the challenge's history. The race sequence fills the panel from it.
#include "game/core/ChallengeType.h"

#include <optional>
#include <string>

namespace game {

struct ChallengeDefinition;

struct RaceOutcome {
  float raceTimer = 0;       // T
  float best = 0;            // the recorded best score; only meaningful when completed
  bool completed = false;    // the challenge was completed before this race
  bool playerVictory = false;
  float currentTimeGap = 0;  // player minus rival at the last interface both passed
  float opponentTimer = 0;   // the opponent's finish time; 0 while it has not finished
  float maxSpeed = 0;        // the HUD's displayed speed when the results opened
};

// A background colour of the panel: the panel's good or bad colour, fully transparent, or the colour
// chosen from the outcome alone (good when won), which the panel already holds.
enum class ResultTint { FromOutcome, Good, Bad, Transparent };

struct RecordedScore {
  float value = 0;
  bool timeValue = true;
};

struct RaceResult {
  bool showsTexts = false;  // TEST_DRIVE shows nothing beyond the outcome colours
  std::string resultTitle;
  std::string scoreTitle;
  std::string scoreText;
  bool objectiveVisible = true;
  std::string objectiveTitle;
  std::string objectiveText;
  std::string gapText;
  ResultTint scoreTint = ResultTint::FromOutcome;
  ResultTint gapTint = ResultTint::FromOutcome;
  std::optional<RecordedScore> record;
};

// The result of a finished race of `challenge`. Localised texts are taken in the current language.
RaceResult ComputeRaceResult(const ChallengeDefinition& challenge, const RaceOutcome& outcome);

}  // namespace game
