#include "game/race/RacingHudDisplay.h"

#include "engine/localization/Localization.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "game/core/ChallengeDefinition.h"
#include "game/race/RaceGarage.h"
#include "game/race/RaceProgress.h"
#include "game/race/RaceSequenceManager.h"
#include "game/race/TopLeftBlockLine.h"

#include <cmath>
#include <cstdint>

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

void RacingHudDisplay::OnEnable() {
  VehicleSceneManager::Instance().RegisterPlayerCanvas(gameObject());
  RaceGarage* garage = RaceGarage::Current();
  const ChallengeDefinition* challenge = garage ? garage->SelectedChallenge() : nullptr;
  roadMultiplier_ = challenge ? RoadMultiplierFor(challenge->sceneName) : 1.0f;
  StopRoutine(refresh_);
  refresh_ = StartRoutine(Refresh());
  SetChallengeSpecificHUD();
}

float RacingHudDisplay::RoadMultiplierFor(const std::string& sceneName) {
  return sceneName.find("Road") != std::string::npos ? kRoadMultiplier : 1.0f;
}

float RacingHudDisplay::DisplaySpeedFor(float vehicleSpeed, float kmhFaking, float roadMultiplier, SpeedUnit units) {
  const float speed = roadMultiplier * kmhFaking * std::fabs(vehicleSpeed);
  return units == SpeedUnit::MPH ? speed * kMilesPerKilometre : speed;
}

std::string RacingHudDisplay::SpeedDigit(float speed, int place) {
  const auto n = static_cast<std::int64_t>(std::trunc(speed / std::pow(10.0f, static_cast<float>(place))));
  if (place > 0 && n == 0) return {};
  const std::string digits = std::to_string(n);
  return digits.substr(digits.size() - 1);
}

void RacingHudDisplay::RefreshSpeed(const VehiclePhysics& vehicle) {
  if (KMHLabel.empty() || KMHFaking <= 0) return;
  displaySpeed = DisplaySpeedFor(vehicle.speed(), KMHFaking, roadMultiplier_, VehicleSettings::Instance().units);
  for (std::size_t p = 0; p < KMHLabel.size(); ++p) {
    if (Text* digit = KMHLabel[p].get()) digit->text = SpeedDigit(displaySpeed, static_cast<int>(p));
  }
  RaceGarage* garage = RaceGarage::Current();
  const ChallengeDefinition* challenge = garage ? garage->SelectedChallenge() : nullptr;
  if (challenge && challenge->type == ChallengeType::TOP_SPEED) {
    SetInfo(firstLine.get(), std::to_string(std::lround(displaySpeed)));
  }
}

void RacingHudDisplay::RefreshRaceClock(const RaceSequenceManager& sequence) {
  Text* clock = TimerLabel.get();
  if (!clock) return;
  // Outside DRIVE the clock's line holds what the layout put there (a RACE's "WIN"); it is not shown.
  const bool driving = sequence.current() == RaceSequence::DRIVE;
  clock->gameObject()->SetActive(driving);
  if (driving) clock->text = sequence.RaceTimerString();
}

Routine RacingHudDisplay::Refresh() {
  for (;;) {
    // Without a player vehicle there is nothing to show; the next tick looks again.
    if (VehiclePhysics* vehicle = VehicleSceneManager::Instance().activePlayerVehicle()) {
      RefreshSpeed(*vehicle);
      if (RaceSequenceManager::instance) RefreshRaceClock(*RaceSequenceManager::instance);
    }
    co_await Seconds(kRefreshInterval);
  }
}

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
