/*
 * Turns a race's outcome into the results panel's texts, tints and the score to record.
 * ComputeRaceResult sets the time texts that the timed challenges share, then hands the same
 * RaceResult to the one function for the challenge type, which fills in the rest. What a function
 * does not write keeps its default: a tint then follows the outcome, and an empty record means
 * that nothing is to be recorded.
 */
#include "game/race/RaceResult.h"

#include "engine/localization/Localization.h"
#include "engine/text/NumberFormat.h"
#include "game/core/ChallengeDefinition.h"
#include "game/core/TimeString.h"
#include "game/race/RaceTimeText.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

using engine::Localize;

std::string Kmh(float value) { return engine::FormatNumber(value, "F1") + "KMH"; }
// A speed gained: always with its sign, also when the target was met exactly ("+0.0KMH").
std::string SignedKmh(float value) { return std::string("+").append(Kmh(std::max(value, 0.0f))); }

// The sign is put in front here, minus for ahead and plus for behind, so the magnitude must not be
// negative.
std::string GapLine(bool ahead, float magnitude) {
  return Localize("RacingHUD.TopLeft.Gap") + (ahead ? ": -" : ": +") + ResultGapText(magnitude);
}

void Race(const ChallengeDefinition&, const RaceOutcome& o, RaceResult& r) {
  float T = o.raceTimer;
  // The record is tested before the victory, so beating the best time takes the high score title
  // over the plain win. best means something only when completed, hence that test first.
  if (o.completed && T < o.best) {
    r.resultTitle = Localize("RacingHUD.NewHighScore");
    r.objectiveTitle = Localize("RacingHUD.PreviousBest");
    r.objectiveText = TimeString(o.best);
    r.gapText = GapLine(true, o.best - T);
    r.scoreTint = r.gapTint = ResultTint::Good;
    r.record = RecordedScore{T, true};
  } else if (o.playerVictory) {
    // The rival may still be driving, with opponentTimer at 0, so its time is estimated from the
    // last gap: 80 s with a gap of -2.5 s gives 82.5 s.
    float d = std::fabs(o.currentTimeGap);
    r.resultTitle = Localize("RacingHUD.Win");
    r.objectiveTitle = Localize("RacingHUD.Results.OpponentTime");
    r.objectiveText = TimeString(T + d);
    r.gapText = GapLine(true, d);
    r.record = RecordedScore{T, true};
  } else {
    // A lost race sets no record and leaves both tints to the outcome.
    r.resultTitle = Localize("RacingHUD.Lose");
    r.objectiveTitle = Localize("RacingHUD.Results.OpponentTime");
    r.objectiveText = TimeString(o.opponentTimer);
    r.gapText = GapLine(false, std::fabs(T - o.opponentTimer));
  }
}

void TimeAttack(const ChallengeDefinition& c, const RaceOutcome& o, RaceResult& r) {
  float T = o.raceTimer;
  if (o.completed) {
    // Equalling the best does not count as better: it gets the slower title and a plus gap of
    // zero.
    bool better = T < o.best;
    r.resultTitle = Localize(better ? "RacingHUD.NewHighScore" : "RacingHUD.Results.SlowerTime");
    r.objectiveTitle = Localize("RacingHUD.PreviousBest");
    r.objectiveText = TimeString(o.best);
    r.gapText = GapLine(better, std::fabs(T - o.best));
    r.scoreTint = r.gapTint = better ? ResultTint::Good : ResultTint::Bad;
  } else {
    r.resultTitle = Localize(o.playerVictory ? "RacingHUD.Early" : "RacingHUD.Late");
    r.objectiveTitle = Localize("RacingHUD.Results.GhostTime");
    r.objectiveText = c.FormattedTargetScore();
    r.gapText = GapLine(o.playerVictory, std::fabs(T - c.targetScore));
  }
  // Recorded whether won or lost, better or slower.
  r.record = RecordedScore{T, true};
}

void TopSpeed(const ChallengeDefinition& c, const RaceOutcome& o, RaceResult& r) {
  r.scoreTitle = Localize("RacingHUD.TopLeft.YourSpeed");
  r.scoreText = Kmh(o.maxSpeed);
  // The gap starts empty on a transparent background; every case below then writes both.
  r.gapText.clear();
  r.gapTint = ResultTint::Transparent;
  if (o.completed) {
    bool faster = o.best < o.maxSpeed;
    r.resultTitle = Localize(faster ? "RacingHUD.NewHighScore" : "RacingHUD.Results.SlowerSpeed");
    r.objectiveTitle = Localize("RacingHUD.PreviousBest");
    r.objectiveText = engine::FormatNumber(o.best, "F1") + " KMH";
    // Only a gain gets the forced plus; a shortfall passes through Kmh as it is, so 240 against a
    // best of 250 carries its own minus.
    r.gapText = faster ? SignedKmh(o.maxSpeed - o.best) : Kmh(o.maxSpeed - o.best);
    r.scoreTint = r.gapTint = faster ? ResultTint::Good : ResultTint::Bad;
  } else {
    r.resultTitle = Localize(o.playerVictory ? "RacingHUD.Fast" : "RacingHUD.Slow");
    r.objectiveTitle = Localize("RacingHUD.TopLeft.Objective");
    r.objectiveText = c.FormattedTargetScore();
    float difference = o.maxSpeed - c.targetScore;
    r.gapText = o.playerVictory ? SignedKmh(difference) : Kmh(difference);
    r.gapTint = o.playerVictory ? ResultTint::Good : ResultTint::Bad;
  }
  // timeValue is false because this score is a speed.
  r.record = RecordedScore{o.maxSpeed, false};
}

void Delivery(const ChallengeDefinition& c, const RaceOutcome& o, RaceResult& r) {
  float T = o.raceTimer;
  // Tested from the top: a delivery lost within the time limit was lost by wrecking the car.
  if (!o.playerVictory && T <= c.targetScore) {
    r.resultTitle = Localize("RacingHUD.CarDestroyed");
    r.objectiveVisible = false;
    r.gapText.clear();
    r.gapTint = ResultTint::Transparent;
    return;
  }
  if (o.completed) {
    r.objectiveTitle = Localize("RacingHUD.PreviousBest");
    r.objectiveText = TimeString(o.best);
    bool better = T < o.best;
    r.resultTitle = Localize(better ? "RacingHUD.NewHighScore" : "RacingHUD.Results.SlowerTime");
    r.gapText = GapLine(better, better ? o.best - T : T - o.best);
    r.scoreTint = r.gapTint = better ? ResultTint::Good : ResultTint::Bad;
  } else {
    r.objectiveTitle = Localize("RacingHUD.TopLeft.Objective");
    r.objectiveText = c.FormattedTargetScore();
    if (o.playerVictory) {
      r.resultTitle = Localize("RacingHUD.Early");
      r.gapText = GapLine(true, std::fabs(T - c.targetScore));
      r.scoreTint = r.gapTint = ResultTint::Good;
    } else {
      r.resultTitle = Localize("RacingHUD.Late");
      // Losses within the limit have already returned, so T is above the target and the difference
      // needs no fabs.
      r.gapText = GapLine(false, T - c.targetScore);
      r.scoreTint = r.gapTint = ResultTint::Bad;
    }
  }
  r.record = RecordedScore{T, true};
}

}  // namespace

RaceResult ComputeRaceResult(const ChallengeDefinition& challenge, const RaceOutcome& outcome) {
  RaceResult result;
  // Returns the defaults: no texts and no record.
  if (challenge.type == ChallengeType::TEST_DRIVE) return result;
  result.showsTexts = true;
  // TopSpeed writes its own score title and text, a speed in place of the timer.
  if (challenge.type != ChallengeType::TOP_SPEED) {
    result.scoreTitle = Localize("RacingHUD.YourTime") + ":";
    result.scoreText = RaceTimerText(outcome.raceTimer);
  }
  switch (challenge.type) {
    case ChallengeType::RACE: Race(challenge, outcome, result); break;
    case ChallengeType::TIME_ATTACK: TimeAttack(challenge, outcome, result); break;
    case ChallengeType::TOP_SPEED: TopSpeed(challenge, outcome, result); break;
    case ChallengeType::DELIVERY: Delivery(challenge, outcome, result); break;
    case ChallengeType::TEST_DRIVE: break;
  }
  return result;
}

}  // namespace game
