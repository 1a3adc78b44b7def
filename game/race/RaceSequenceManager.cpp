/*
 * Runs a race as a state machine: Awake hooks the manager's work onto the per-state callback
 * lists, Update runs the clocks, and a state change invokes the new state's list at once. Update
 * itself moves on only from COUNTDOWN and RESULTS, when their timers run out; the other steps wait
 * for a call to GoToNext or the setter. Interface crossings are timed against the race clock,
 * compared per interface and lap, and end in the HUD's gap line. InitializeTimeGaps has to size
 * the arrays before crossings can count.
 */
#include "game/race/RaceSequenceManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/localization/Localization.h"
#include "engine/log/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/Platform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/frontend/FaderManager.h"
#include "game/race/RaceGarage.h"
#include "game/race/RaceEnvironment.h"
#include "game/race/HudWidgets.h"
#include "game/race/RaceProgress.h"
#include "game/race/RaceResult.h"
#include "game/race/RaceTimeText.h"
#include "game/race/RacingHudDisplay.h"
#include "game/race/ResultsPanel.h"
#include "game/race/TopLeftBlockLine.h"
#include "game/track/RaceTrackManager.h"

#include <algorithm>

namespace game {

RaceSequenceManager* RaceSequenceManager::instance = nullptr;

namespace {

// Null when there is no platform, so callers test the result before they report anything.
Analytics* RaceAnalytics() {
  Platform* platform = Platform::Current();
  return platform ? &platform->analytics() : nullptr;
}

void SetText(const Ref<Text>& widget, const std::string& text) {
  if (widget) widget->text = text;
}
void SetColor(const Ref<Image>& image, const Color& color) {
  if (image) image->color = color;
}

}  // namespace

// ---- State ----

void RaceSequenceManager::current(RaceSequence state) {
  // Setting the present state again runs no callbacks, so a reload while still in LOAD does not
  // repeat the load list.
  if (state == current_) return;
  if (static_cast<int>(state) < 0 || static_cast<int>(state) >= kRaceSequenceCount) {
    // Past UNLOAD there is no state to run; staying put keeps the race (and the lists) intact.
    Log::Error("Race state {} does not exist; staying in {}", static_cast<int>(state), RaceSequenceName(current_));
    return;
  }
  Log::Info("New state : {}", RaceSequenceName(state));
  // Stored before the callbacks run, so that they read the new state and a GoToNext among them
  // steps on from it. By the time Invoke returns, the race may therefore be further on than
  // `state`.
  current_ = state;
  EventOf(state).Invoke();
}

// From UNLOAD this asks for 6 + 1 = 7, which equals kRaceSequenceCount, so the setter logs it and
// keeps the state.
void RaceSequenceManager::GoToNext() { current(static_cast<RaceSequence>(static_cast<int>(current_) + 1)); }

CallbackList<>& RaceSequenceManager::EventOf(RaceSequence state) {
  switch (state) {
    case RaceSequence::LOAD: return onLoadEvent;
    case RaceSequence::CHANGETRACK: return onChangetrackEvent;
    case RaceSequence::SPAWN: return onSpawnEvent;
    case RaceSequence::COUNTDOWN: return onCountdownEvent;
    case RaceSequence::DRIVE: return onDriveEvent;
    case RaceSequence::RESULTS: return onResultsEvent;
    case RaceSequence::UNLOAD: return onUnloadEvent;
  }
  // Reached only by a value outside the enumeration, since a reference has to be returned; the
  // setter checks the range before it calls this.
  return onLoadEvent;
}

// ---- Lifecycle ----

void RaceSequenceManager::Awake() {
  // A duplicate leaves before it hooks any callback or touches the cars, so the first manager's
  // race is not disturbed.
  if (instance && instance != this) {
    Object::Destroy(gameObject());
    return;
  }
  instance = this;
  claimedInstance_ = true;
  opponentTimer = 0;
  countdownTimer = timeBeforeEventStart;
  // Cars stay locked from here until the DRIVE list releases them.
  ActivateAllCars(false);

  onSpawnEvent.Add([this] { ClearTimeGaps(); });
  if (FaderManager::instance) {
    // Hooked only if a fader exists now, and tested again inside because the fader may be gone
    // when the countdown starts.
    onCountdownEvent.Add([] {
      if (FaderManager::instance) FaderManager::instance->FadeToClear(1.0f);
    });
  }
  onCountdownEvent.Add([this] { ResetCountdown(); });
  onCountdownEvent.Add([this] { DisplayChallenge(); });
  onCountdownEvent.Add([this] { CheckTraffic(); });
  onCountdownEvent.Add([this] { AnalyticsStartRace(); });
  // Has to be hooked on this list: endTimer starts at 0, and without the reset the next Update
  // would leave RESULTS at once.
  onResultsEvent.Add([this] { ResetEndTimer(); });
  onResultsEvent.Add([this] { DisplayResult(); });
  onResultsEvent.Add([this] { AnalyticsEndRace(); });
  onUnloadEvent.Add([this] { BackToGarage(); });
  // The cars are released and the clock is zeroed in the same state change, so the race time
  // starts when the player can drive.
  onDriveEvent.Add([this] { ActivateAllCars(); });
  onDriveEvent.Add([this] { ResetRaceTimer(); });
  onDriveEvent.Add([this] { HideChallenge(); });
}

void RaceSequenceManager::Update() {
  if (!claimedInstance_) return;  // a duplicate on its way out
  float dt = Time::deltaTime();
  switch (current_) {
    case RaceSequence::COUNTDOWN:
      countdownTimer -= dt;
      CheckControlsChoice();
      // Runs the whole DRIVE list inside this call; the race clock gets its first time step in the
      // next Update.
      if (countdownTimer <= 0) GoToNext();
      break;
    case RaceSequence::DRIVE:
      // The clock advances in no other state, so it still holds the final time when DisplayResult
      // reads it.
      raceTimer += dt;
      break;
    case RaceSequence::RESULTS:
      endTimer -= dt;
      if (endTimer <= 0) GoToNext();
      break;
    default:
      break;
  }
}

void RaceSequenceManager::OnDestroy() {
  // A duplicate that removed itself at creation never ran a race, so it reports no quit.
  if (!claimedInstance_) return;
  // Relies on the order of the enumeration: LOAD to DRIVE count as a quit, while from RESULTS on
  // AnalyticsEndRace has already had its turn to report the outcome.
  if (current_ <= RaceSequence::DRIVE) {
    // Named like the start event, so that a quit can be matched to the race it ends.
    std::string name = AnalyticsLevelName();
    if (Analytics* analytics = RaceAnalytics(); analytics && !name.empty()) analytics->LevelQuit(name);
  }
  // Cleared only by its owner, so that a later manager can claim the pointer.
  if (instance == this) instance = nullptr;
}

// Runs on each entry to COUNTDOWN, so a restarted race gets the full countdown again. Locking the
// cars here also catches those spawned after Awake.
void RaceSequenceManager::ResetCountdown() {
  countdownTimer = timeBeforeEventStart;
  opponentTimer = 0;
  ActivateAllCars(false);
}

void RaceSequenceManager::ResetEndTimer() { endTimer = kResultsLength; }
void RaceSequenceManager::ResetRaceTimer() { raceTimer = 0; }

// Looked up afresh on each call because the active canvas can change; callers must expect null and
// then skip their HUD work.
RacingHudDisplay* RaceSequenceManager::Hud() {
  Object* canvas = VehicleSceneManager::Instance().activePlayerCanvas();
  return canvas ? canvas->GetComponent<RacingHudDisplay>() : nullptr;
}

// ---- Time gaps ----

void RaceSequenceManager::InitializeTimeGaps() {
  RaceTrackManager* track = RaceTrackManager::instance();
  if (!track) Log::Error("No track model: the race has no time gaps");
  // Without a track the count is 0, so the arrays are empty and InterfaceInBounds turns down each
  // crossing.
  InitializeTimeGaps(track ? track->GetInterfaceCount() : 0);
}

void RaceSequenceManager::InitializeTimeGaps(int interfaceCount) {
  // A negative count is raised to 0 first; cast directly to an unsigned size it would become a
  // huge allocation.
  std::size_t count = static_cast<std::size_t>(std::max(interfaceCount, 0));
  timesAtInterfaces.assign(count, -1.0f);
  timeGaps.assign(count, 0.0f);
  // No lap counted from 0 equals -1, so the first car at an interface stores its time instead of
  // being compared.
  lastLap.assign(count, -1);
}

void RaceSequenceManager::ClearTimeGaps() {
  Log::Info("clear time gaps");
  std::fill(timesAtInterfaces.begin(), timesAtInterfaces.end(), -1.0f);
  std::fill(timeGaps.begin(), timeGaps.end(), 0.0f);
  RacingHudDisplay* hud = Hud();
  // A translucent black stands behind the gap line until a crossing in DRIVE gives it the good or
  // bad colour.
  if (hud && hud->GapTime) SetColor(hud->GapTime->BackGround, Color(0, 0, 0, 0.31f));
}

bool RaceSequenceManager::InterfaceInBounds(int interfaceId) const {
  // The three arrays are always sized together; the smallest bounds them all.
  std::size_t size = std::min({timesAtInterfaces.size(), timeGaps.size(), lastLap.size()});
  if (interfaceId >= 0 && static_cast<std::size_t>(interfaceId) < size) return true;
  Log::Error("interface {} is outside of bounds", interfaceId);
  return false;
}

void RaceSequenceManager::PassInterface(bool isPlayer, int interfaceId, int lap) {
  // Crossings outside DRIVE are dropped because raceTimer stands still there and would give false
  // times.
  if (current_ != RaceSequence::DRIVE) return;
  if (!InterfaceInBounds(interfaceId)) return;
  std::size_t i = static_cast<std::size_t>(interfaceId);
  float T = raceTimer;
  // An equal lap is taken to mean that the other car has been here. Which car stored the time is
  // not kept, so a driver must report an interface once per lap and unregister it when going back.
  if (lastLap[i] == lap) {
    // Both branches give player time minus rival time. Rival at 10.0 and player at 11.5 gives 11.5
    // - 10.0 = 1.5, behind; player at 10.0 and rival at 11.5 gives 10.0 - 11.5 = -1.5, ahead.
    float gap = isPlayer ? T - timesAtInterfaces[i] : timesAtInterfaces[i] - T;
    timeGaps[i] = gap;
    currentTimeGap = gap;
  } else {
    // The first car of a lap only leaves its time. currentTimeGap is untouched, so the display
    // below repeats the last computed gap.
    timesAtInterfaces[i] = T;
    lastLap[i] = lap;
  }
  DisplayTimeGap();
}

void RaceSequenceManager::UnregisterInterface(int interfaceId) {
  if (!InterfaceInBounds(interfaceId)) return;
  // Only the stored passage goes; currentTimeGap and the text on the HUD stay until the next
  // crossing.
  timesAtInterfaces[static_cast<std::size_t>(interfaceId)] = -1.0f;
  timeGaps[static_cast<std::size_t>(interfaceId)] = 0.0f;
  // Forgotten for the lap as well: the next passage is a first one, not a comparison with no time.
  lastLap[static_cast<std::size_t>(interfaceId)] = -1;
}

void RaceSequenceManager::DisplayTimeGap() {
  RacingHudDisplay* hud = Hud();
  if (!hud || !hud->GapTime) return;
  TopLeftBlockLine& line = *hud->GapTime;
  const ChallengeDefinition* challenge = RaceGarage::CurrentChallenge();
  // These two types show no time gap: the text is emptied and the background keeps its colour.
  // With no challenge selected the gap is still shown.
  bool noGap = challenge && (challenge->type == ChallengeType::DELIVERY || challenge->type == ChallengeType::TOP_SPEED);
  if (current_ != RaceSequence::DRIVE || noGap) {
    SetText(line.Info, "");
    return;
  }
  // A gap of exactly 0 counts as good, in line with TimeGapText, which gives it the minus sign;
  // 1.5 reads "+ 1.50" in the bad colour.
  SetColor(line.BackGround, currentTimeGap > 0 ? line.BadColor : line.GoodColor);
  SetText(line.Info, TimeGapText(currentTimeGap));
}

// ---- Cars, pause and the way out ----

void RaceSequenceManager::ActivateAllCars(bool activate) {
  // Reaches only the cars found at this moment, so a car spawned later needs another call.
  for (VehiclePhysics* car : Object::FindObjectsOfType<VehiclePhysics>()) car->canBeControlled = activate;
}

// Sets fixed values instead of flipping them, so pausing a race that is already paused changes
// nothing; CheckControlsChoice relies on this as well.
void RaceSequenceManager::PauseGame() {
  Time::SetTimeScale(0);
  if (RacingHudDisplay* hud = Hud()) SetShown(hud->pausePanel.get(), true);
  if (FaderManager::instance) FaderManager::instance->DimBack(0.5f);
  AudioListener::SetPause(true);
}

void RaceSequenceManager::ResumeGame() {
  Time::SetTimeScale(1);
  if (RacingHudDisplay* hud = Hud()) SetShown(hud->pausePanel.get(), false);
  if (FaderManager::instance) FaderManager::instance->StopDimBack();
  AudioListener::SetPause(false);
}

void RaceSequenceManager::TogglePause() {
  // Flips between 0 and 1 and expects one of the two: a scale of 0.25 would become 0.75 and count
  // as not paused.
  float scale = 1.0f - Time::timeScale();
  Time::SetTimeScale(scale);
  bool paused = scale == 0.0f;
  if (RacingHudDisplay* hud = Hud()) SetShown(hud->pausePanel.get(), paused);
  if (FaderManager::instance) {
    if (paused) {
      FaderManager::instance->DimBack(0.5f);
    } else {
      FaderManager::instance->StopDimBack();
    }
  }
}

// Restarts in one of two ways: with several scenes loaded the garage loads the whole race again,
// with a single scene the cars are replaced and the states run again from LOAD.
void RaceSequenceManager::ReloadRace() {
  RaceGarage* garage = RaceGarage::Current();
  const ChallengeDefinition* challenge = garage ? garage->SelectedChallenge() : nullptr;
  if (SceneManager::sceneCount() > 1) {
    // A streamed road spans several scenes: only the loading screen can bring them all back.
    if (garage && challenge) {
      garage->StartLoadRace(challenge->sceneName);
    } else {
      Log::Error("No selected challenge to relaunch; the race goes on");
    }
  } else {
    // Held by Ref: a car below another car goes with it.
    std::vector<Ref<Object>> cars;
    // The list is complete before the first car is destroyed, so the search never runs over a
    // scene that is changing.
    for (VehiclePhysics* car : Object::FindObjectsOfType<VehiclePhysics>(true)) cars.emplace_back(car->gameObject());
    for (const Ref<Object>& car : cars)
      if (car) Object::DestroyImmediate(car.get());
    // The old cars are gone by now, so callbacks of the LOAD list, which run inside this call, do
    // not find them.
    current(RaceSequence::LOAD);
    // The player spawn and the HUD layout come between LOAD and the next state, so that the
    // callbacks of the later states find both done.
    if (garage) garage->AddPlayerSpawn(*this);
    if (RacingHudDisplay* hud = Hud()) hud->SetChallengeSpecificHUD();
    GoToNext();
  }
  // Reached on each path, even when there was no challenge to relaunch: the restart may come from
  // the pause, and the time scale would otherwise stay at 0.
  ResumeGame();
}

void RaceSequenceManager::BackToGarage() {
  if (RaceGarage* garage = RaceGarage::Current()) {
    garage->LoadGarageSceneWithFader();
  } else {
    // The race then stays in UNLOAD, where Update has nothing to do.
    Log::Error("No garage manager to go back to");
  }
}

std::string RaceSequenceManager::RaceTimerString() const { return RaceTimerText(raceTimer); }

// ---- Countdown ----

void RaceSequenceManager::DisplayChallenge() {
  // The title is put up on entry to COUNTDOWN and taken down by HideChallenge on entry to DRIVE.
  RacingHudDisplay* hud = Hud();
  const ChallengeDefinition* challenge = RaceGarage::CurrentChallenge();
  if (!hud || !hud->ChallengeText || !challenge) return;
  SetShown(hud->ChallengeText, true);
  SetText(hud->ChallengeText, Localize(challenge->challengeName));
}

void RaceSequenceManager::HideChallenge() {
  RacingHudDisplay* hud = Hud();
  if (!hud || !hud->ChallengeText) return;
  SetShown(hud->ChallengeText, false);
}

void RaceSequenceManager::CheckTraffic() {
  const ChallengeDefinition* challenge = RaceGarage::CurrentChallenge();
  RaceEnvironment* environment = RaceEnvironment::Current();
  // With no challenge or no environment the traffic stays as it is.
  if (challenge && environment) environment->SetTrafficEnabled(challenge->hasTraffic);
}

void RaceSequenceManager::CheckControlsChoice() {
  RaceProgress* progress = RaceProgress::Current();
  // A mode above 0 means the controls have been chosen. Until then this is asked again in each
  // COUNTDOWN frame; without player data the question is skipped.
  if (!progress || progress->ControlMode() > 0) return;
  FaderManager* fader = FaderManager::instance;
  // Waits for a running fade, such as the one the COUNTDOWN list starts. Without a fader the
  // choice comes up at once.
  if (fader && fader->IsFading()) return;
  // Paused first, so the choice, shown over the pause menu, is the panel the keys go to.
  PauseGame();
  if (RacingHudDisplay* hud = Hud()) SetShown(hud->oneTimeControlPanel.get(), true);
  // Comes after PauseGame, which dims the screen through the same fader.
  if (fader) fader->Disable();
}

// ---- Results ----

void RaceSequenceManager::DisplayResult() {
  if (FaderManager::instance) FaderManager::instance->FadeToBlack(1, 1, false);
  RacingHudDisplay* hud = Hud();
  // Copied now because the HUD keeps refreshing displaySpeed during RESULTS. Without a HUD the
  // previous maxSpeed stays.
  if (hud) maxSpeed = hud->displaySpeed;
  ResultsPanel* panel = hud && hud->resultsPanel ? hud->resultsPanel.get() : nullptr;
  if (panel) {
    // Both backgrounds get the win or loss colour first; ResultTint::FromOutcome below leaves it
    // in place, and so does the early return without a challenge.
    Color outcome = playerVictory ? panel->GoodColor : panel->BadColor;
    SetColor(panel->scoreBG, outcome);
    SetColor(panel->gapBG, outcome);
  }

  const ChallengeDefinition* challenge = RaceGarage::CurrentChallenge();
  if (!challenge) {
    Log::Error("No selected challenge: the results show no score");
    return;
  }
  RaceProgress* progress = RaceProgress::Current();
  RaceOutcome outcome;
  outcome.raceTimer = raceTimer;
  outcome.completed = progress && progress->IsChallengeCompleted(*challenge);
  // Read before this race is recorded further down, so the result is measured against the earlier
  // best; 0 stands for a challenge not completed yet.
  outcome.best = outcome.completed ? challenge->HighScore() : 0.0f;
  outcome.playerVictory = playerVictory;
  outcome.currentTimeGap = currentTimeGap;
  outcome.opponentTimer = opponentTimer;
  outcome.maxSpeed = maxSpeed;
  RaceResult result = ComputeRaceResult(*challenge, outcome);

  // Only the texts depend on the panel; a result that asks to be recorded is recorded without one
  // too.
  if (panel && result.showsTexts) {
    auto tint = [panel](const Ref<Image>& image, ResultTint t) {
      if (!image) return;
      switch (t) {
        case ResultTint::FromOutcome: break;
        case ResultTint::Good: image->color = panel->GoodColor; break;
        case ResultTint::Bad: image->color = panel->BadColor; break;
        case ResultTint::Transparent: image->color = Color::clear; break;
      }
    };
    SetText(panel->resultTitle, result.resultTitle);
    SetText(panel->yourScoreTitle, result.scoreTitle);
    SetText(panel->scoreText, result.scoreText);
    SetShown(panel->objectiveTitle, result.objectiveVisible);
    SetShown(panel->objectiveText, result.objectiveVisible);
    if (result.objectiveVisible) {
      SetText(panel->objectiveTitle, result.objectiveTitle);
      SetText(panel->objectiveText, result.objectiveText);
    }
    SetText(panel->gapText, result.gapText);
    tint(panel->scoreBG, result.scoreTint);
    tint(panel->gapBG, result.gapTint);
  }

  // Recorded last, once the texts are up: recording may grant unlocks that change the garage.
  if (result.record) {
    if (progress) {
      progress->AddChallengeScore(*challenge, result.record->value, result.record->timeValue);
    } else {
      Log::Error("No player data: the result of {} is not recorded", challenge->name);
    }
  }
}

// ---- Analytics ----

std::string RaceSequenceManager::AnalyticsLevelName() {
  RaceGarage* garage = RaceGarage::Current();
  if (!garage) return {};
  const ChallengeDefinition* challenge = garage->SelectedChallenge();
  const CarDefinition* car = garage->SelectedCarDefinition();
  // An empty name tells the callers to report nothing, so no event goes out with part of its name
  // lacking.
  if (!challenge || !car) return {};
  return car->ID + "/" + std::string(ChallengeTypeName(challenge->type)) + "/" + challenge->sceneName;
}

void RaceSequenceManager::AnalyticsStartRace() {
  std::string name = AnalyticsLevelName();
  Analytics* analytics = RaceAnalytics();
  if (name.empty() || !analytics) return;
  analytics->LevelStart(name);
}

void RaceSequenceManager::AnalyticsEndRace() {
  std::string name = AnalyticsLevelName();
  Analytics* analytics = RaceAnalytics();
  if (name.empty() || !analytics) return;
  RaceEnvironment* environment = RaceEnvironment::Current();
  int32_t quality = environment ? environment->QualityLevel() : 0;
  AnalyticsData data{{"qualitySetting", static_cast<std::int64_t>(quality)}};
  // playerVictory has to be settled before the race enters RESULTS, since this and DisplayResult
  // both read it while that state's list runs.
  if (playerVictory) {
    analytics->LevelComplete(name, data);
  } else {
    analytics->LevelFail(name, data);
  }
}

}  // namespace game
