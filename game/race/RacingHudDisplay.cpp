/*
 * Keeps the racing HUD in step with the player's car and the race. OnEnable registers the canvas
 * through which RaceSequenceManager::Hud finds this component, starts the Refresh routine and lays
 * out the lines. Refresh then polls the active vehicle and the live manager at a fixed interval
 * and passes them to one step per group of widgets. The layout decides which widgets TimerLabel
 * and GapTime refer to, so it steers where the clock step and the manager's gap text are written.
 * In return the manager reads displaySpeed for the results.
 */
#include "game/race/RacingHudDisplay.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "game/core/ChallengeDefinition.h"
#include "game/frontend/AudioManager.h"
#include "game/race/RaceGarage.h"
#include "game/race/HudWidgets.h"
#include "game/race/RaceProgress.h"
#include "game/race/RaceSequenceManager.h"
#include "game/race/ResultsPanel.h"
#include "game/race/TopLeftBlockLine.h"

#include <cmath>
#include <cstdint>

namespace game {
namespace {

// A missing line or title is skipped, so a layout with fewer lines still works.
void SetLine(TopLeftBlockLine* line, const char* titleKey) {
  if (line && line->Title) line->Title->text = Localize(titleKey);
}

void SetInfo(TopLeftBlockLine* line, const std::string& info) {
  if (line && line->Info) line->Info->text = info;
}

// The best score once the challenge was completed, else the objective.
void SetBestOrObjective(TopLeftBlockLine* line, const ChallengeDefinition& challenge) {
  RaceProgress* progress = RaceProgress::Current();
  // Without player data the challenge counts as not completed, and the objective is shown.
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
  const ChallengeDefinition* challenge = RaceGarage::CurrentChallenge();
  // Taken once per enable, so a challenge on another kind of road needs the HUD to be enabled
  // again.
  roadMultiplier_ = challenge ? RoadMultiplierFor(challenge->sceneName) : 1.0f;
  // The earlier routine is stopped first; two running at once would add blocked time twice and
  // bring the reverse hint up too early.
  StopRoutine(refresh_);
  refresh_ = StartRoutine(Refresh());
  SetChallengeSpecificHUD();
}

float RacingHudDisplay::RoadMultiplierFor(const std::string& sceneName) {
  // Matches "Road" anywhere in the name, with case: "CoastRoad" gives 1.1, "coastroad" gives 1.
  return sceneName.find("Road") != std::string::npos ? kRoadMultiplier : 1.0f;
}

float RacingHudDisplay::DisplaySpeedFor(float vehicleSpeed, float kmhFaking, float roadMultiplier, SpeedUnit units) {
  // With a faking factor of 1 and the road factor 1.1, -100 km/h reads 110, or 110 * 0.62 = 68.2
  // in MPH.
  const float speed = roadMultiplier * kmhFaking * std::fabs(vehicleSpeed);
  return units == SpeedUnit::MPH ? speed * kMilesPerKilometre : speed;
}

std::string RacingHudDisplay::SpeedDigit(float speed, int place) {
  // Shifts the wanted digit to the ones and cuts off the rest: for 123.7 and place 1, 12.37
  // becomes 12 and the last character is "2". Place 3 gives 0, a leading zero, and stays empty;
  // place 0 is exempt, so a standing car reads "0".
  const auto n = static_cast<std::int64_t>(std::trunc(speed / std::pow(10.0f, static_cast<float>(place))));
  if (place > 0 && n == 0) return {};
  const std::string digits = std::to_string(n);
  return digits.substr(digits.size() - 1);
}

void RacingHudDisplay::RefreshSpeed(const VehiclePhysics& vehicle) {
  // Leaving here keeps the old displaySpeed, which is also the value the results would take.
  if (KMHLabel.empty() || KMHFaking <= 0) return;
  displaySpeed = DisplaySpeedFor(vehicle.speed(), KMHFaking, roadMultiplier_, VehicleSettings::Instance().units);
  for (std::size_t p = 0; p < KMHLabel.size(); ++p) {
    // An empty element is skipped but keeps its place, so the digits above it do not move down.
    if (Text* digit = KMHLabel[p].get()) digit->text = SpeedDigit(displaySpeed, static_cast<int>(p));
  }
  const ChallengeDefinition* challenge = RaceGarage::CurrentChallenge();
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

std::string RacingHudDisplay::RpmText(float engineRpm) { return std::to_string(std::lround(engineRpm)) + " RPM"; }

std::string RacingHudDisplay::GearText(int gearDirection, int gear, bool changingGear) {
  // Tested before the direction, so a change between two forward gears also reads "N".
  if (gearDirection == 0 || changingGear) return "N";
  return gearDirection > 0 ? std::to_string(gear + 1) : "R";
}

std::string RacingHudDisplay::CountdownText(float countdownTimer) {
  // Rounding up keeps each number for a full second: 4.2 reads 5 and 0.3 reads 1, so 0 appears
  // only once the time has run out.
  return std::to_string(static_cast<std::int64_t>(std::ceil(countdownTimer)));
}

void RacingHudDisplay::RefreshEngine(const VehiclePhysics& vehicle) {
  if (Text* rpm = RPMLabel.get()) rpm->text = RpmText(vehicle.engineRPM());
  if (Text* gear = GearLabel.get()) gear->text = GearText(vehicle.gearDirection(), vehicle.gear(), vehicle.changingGear());
}

void RacingHudDisplay::ValidSound() { AudioManager::PlayValid(); }
void RacingHudDisplay::BackSound() { AudioManager::PlayBack(); }
void RacingHudDisplay::SlideSound() { AudioManager::PlaySlide(); }

void RacingHudDisplay::HideCountdown() { SetShown(CountdownLabel, false); }

void RacingHudDisplay::RefreshCountdown(const RaceSequenceManager& sequence) {
  Text* label = CountdownLabel.get();
  if (!label) return;
  // Brings the label back for a restarted race after HideCountdown took it away. Once the
  // countdown has run out the timer is no longer above 0, so this does not undo the hide in DRIVE.
  if (sequence.countdownTimer > 0) label->gameObject()->SetActive(true);
  switch (sequence.current()) {
    case RaceSequence::COUNTDOWN:
      label->text = CountdownText(sequence.countdownTimer);
      break;
    case RaceSequence::DRIVE:
      // Once: a hide already on its way must not be pushed back by the next ticks, and a label that
      // is already gone has nothing left to say.
      if (hideCountdownPending_ || !label->gameObject()->activeSelf()) break;
      label->text = "GO !!";
      // A result of 0 leaves the flag false, and the next tick then tries again.
      hideCountdownPending_ = Invoke(
                                  [this] {
                                    // Cleared so that the next race can schedule its own hide.
                                    hideCountdownPending_ = false;
                                    HideCountdown();
                                  },
                                  kGoShownFor) != 0;
      break;
    default:
      break;
  }
}

void RacingHudDisplay::RefreshPanels(const RaceSequenceManager& sequence) {
  if (Image* gauge = DamageGauge.get()) {
    const ChallengeDefinition* challenge = RaceGarage::CurrentChallenge();
    const bool delivery = challenge && challenge->type == ChallengeType::DELIVERY;
    // The gauge's frame goes with it; a gauge placed straight on the HUD must not take the HUD away.
    Transform* parent = gauge->transform()->parent();
    Object* frame = parent && parent != transform() ? parent->gameObject() : gauge->gameObject();
    SetShown(frame, delivery);
  }
  // Only shows or hides the panel; its texts are filled by the manager's DisplayResult on entry to
  // RESULTS.
  if (resultsPanel) SetShown(resultsPanel->gameObject(), sequence.current() == RaceSequence::RESULTS);
}

void RacingHudDisplay::RefreshReverseHint(RaceSequence state, int gearDirection, float speed, float dt) {
  Text* hint = brakeToReverseLabel.get();
  if (!hint) return;
  // The label still shows "GO !!" just after the start, so that moment does not count as being
  // blocked.
  const bool driving = state == RaceSequence::DRIVE && !Shown(CountdownLabel);
  const bool forward = gearDirection > 0;
  speed = std::fabs(speed);  // rolling back slowly in a forward gear is just as stuck
  if (!hint->gameObject()->activeSelf()) {
    // Time adds up over separate stops and driving on does not clear it: 0.3 s now and 0.3 s later
    // make 0.6, past the 0.5 limit.
    if (driving && forward && speed < kBlockedSpeed) blockedTime_ += dt;
    if (blockedTime_ > kBlockedBeforeHint) hint->gameObject()->SetActive(true);
  } else if (!driving || !forward || speed > kBlockedSpeed) {
    // The count restarts only here, together with hiding. At exactly 5 km/h a shown hint stays,
    // while a hidden one gains no time.
    hint->gameObject()->SetActive(false);
    blockedTime_ = 0;
  }
}

// Never returns by itself; the handle kept in refresh_ is what OnEnable uses to stop it.
Routine RacingHudDisplay::Refresh() {
  for (;;) {
    // Without a player vehicle there is nothing to show; the next tick looks again.
    if (VehiclePhysics* vehicle = VehicleSceneManager::Instance().activePlayerVehicle()) {
      RefreshEngine(*vehicle);
      RefreshSpeed(*vehicle);
      // Without a manager the dashboard still works, and only the race widgets wait.
      if (RaceSequenceManager* sequence = RaceSequenceManager::instance) {
        // Runs before the reverse hint, which reads whether the countdown label is shown.
        RefreshCountdown(*sequence);
        RefreshRaceClock(*sequence);
        RefreshPanels(*sequence);
        RefreshReverseHint(sequence->current(), vehicle->gearDirection(), vehicle->speed(), Time::deltaTime());
      }
    }
    co_await Seconds(kRefreshInterval);
  }
}

void RacingHudDisplay::SetChallengeSpecificHUD() {
  const ChallengeDefinition* challenge = RaceGarage::CurrentChallenge();
  // Without a challenge the lines, the clock label and the gap line stay as they were.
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
      // The clock shares the widget that has just received the target score, so in DRIVE the
      // running time replaces that text.
      if (second) TimerLabel = second->Info;
      break;
    case ChallengeType::TIME_ATTACK:
    case ChallengeType::DELIVERY:
      SetLine(first, "RacingHUD.TopLeft.Time");
      // The second line holds the score to beat, while the clock runs in the first.
      SetBestOrObjective(second, *challenge);
      SetLine(thirdLine.get(), "RacingHUD.TopLeft.Gap");
      if (first) TimerLabel = first->Info;
      break;
    case ChallengeType::TOP_SPEED:
      // No clock is assigned for this type: RefreshSpeed writes the displayed speed into the first
      // line's info.
      SetLine(first, "RacingHUD.TopLeft.YourSpeed");
      SetBestOrObjective(second, *challenge);
      SetLine(thirdLine.get(), "RacingHUD.TopLeft.Distance");
      break;
    case ChallengeType::TEST_DRIVE:
      // A free drive compares with no one: no gap line, whatever the scene or a previous layout set.
      GapTime = nullptr;
      // Returns instead of breaking, because the assignment after the switch would set the gap
      // line again.
      return;
  }
  // From here on the manager's DisplayTimeGap and ClearTimeGaps write to the third line; without a
  // third line they leave the gap display alone.
  GapTime = thirdLine;
}

}  // namespace game
