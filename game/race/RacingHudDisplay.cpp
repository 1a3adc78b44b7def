#include "game/race/RacingHudDisplay.h"

#include "engine/localization/Localization.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "game/core/ChallengeDefinition.h"
#include "game/race/RaceGarage.h"
#include "game/race/RaceProgress.h"
#include "game/race/TopLeftBlockLine.h"

namespace game {
namespace {

void SetLine(TopLeftBlockLine* line, const char* titleKey) {
  if (line && line->Title) line->Title->text = Localize(titleKey);
}

void SetInfo(TopLeftBlockLine* line, const std::string& info) {
  if (line && line->Info) line->Info->text = info;
}

// The best score once the challenge was completed, else the objective.
void SetBestOrObjective(TopLeftBlockLine* line, const ChallengeDefinition& challenge) {
  RaceProgress* progress = RaceProgress::Current();
  if (progress && progress->IsChallengeCompleted(challenge)) {
    SetLine(line, "RacingHUD.TopLeft.Best");
    SetInfo(line, challenge.FormattedHighScore());
  } else {
    SetLine(line, "RacingHUD.TopLeft.Objective");
    SetInfo(line, challenge.FormattedTargetScore());
  }
}

}  // namespace

void RacingHudDisplay::OnEnable() { VehicleSceneManager::Instance().RegisterPlayerCanvas(gameObject()); }

void RacingHudDisplay::SetChallengeSpecificHUD() {
  RaceGarage* garage = RaceGarage::Current();
  const ChallengeDefinition* challenge = garage ? garage->SelectedChallenge() : nullptr;
  if (!challenge) return;
  TopLeftBlockLine* first = firstLine.get();
  TopLeftBlockLine* second = secondLine.get();
  switch (challenge->type) {
    case ChallengeType::RACE:
      SetLine(first, "RacingHUD.TopLeft.Position");
      SetInfo(first, "2nd");
      SetLine(second, "RacingHUD.TopLeft.Time");
      SetInfo(second, challenge->FormattedTargetScore());
      SetLine(thirdLine.get(), "RacingHUD.TopLeft.Gap");
      if (second) TimerLabel = second->Info;
      break;
    case ChallengeType::TIME_ATTACK:
    case ChallengeType::DELIVERY:
      SetLine(first, "RacingHUD.TopLeft.Time");
      SetBestOrObjective(second, *challenge);
      SetLine(thirdLine.get(), "RacingHUD.TopLeft.Gap");
      if (first) TimerLabel = first->Info;
      break;
    case ChallengeType::TOP_SPEED:
      SetLine(first, "RacingHUD.TopLeft.YourSpeed");
      SetBestOrObjective(second, *challenge);
      SetLine(thirdLine.get(), "RacingHUD.TopLeft.Distance");
      break;
    case ChallengeType::TEST_DRIVE:
      return;
  }
  GapTime = thirdLine;
}

}  // namespace game
