#pragma once
// The state machine of one race: from loading through track set-up, spawning, countdown and driving to
// the results and back to the garage. It owns the race clock, the countdown, the results clock, the
// live time gap to the rival (AI opponent or ghost), the pause, the restart, the results texts and the
// race analytics. Other parts hook their work onto the seven per-state callback lists; the drivers
// report here when they cross track interfaces.
//
// Setting `current` runs the new state's list at once, inside the setter, so a callback that moves the
// race on runs the next state's whole list before the rest of its own list.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "game/race/RaceSequence.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace game {
using namespace engine;

class RacingHudDisplay;
struct ChallengeDefinition;

class RaceSequenceManager : public Component {
 public:
  // The live manager: the first one claims it, a later one destroys its own object.
  static RaceSequenceManager* instance;

  static constexpr float kResultsLength = 20.0f;

  // Entry callbacks of each state, in the order they were added. A scene set-up may add its own
  // before the manager wakes; those then run before the manager's own.
  CallbackList<> onLoadEvent;
  CallbackList<> onChangetrackEvent;
  CallbackList<> onSpawnEvent;
  CallbackList<> onCountdownEvent;
  CallbackList<> onDriveEvent;
  CallbackList<> onResultsEvent;
  CallbackList<> onUnloadEvent;

  float timeBeforeEventStart = 5.0f;  // length of the countdown (scene value)
  float countdownTimer = 0;           // time left in COUNTDOWN
  float endTimer = 0;                 // time left in RESULTS
  // Per track interface: race time of the first of the two compared cars (-1 = not passed), player
  // time minus rival time (0 = none) and the lap of the stored time (-1 = none).
  std::vector<float> timesAtInterfaces;
  std::vector<float> timeGaps;
  std::vector<int32_t> lastLap;
  float currentTimeGap = 0;  // last computed gap; positive means the player is behind
  float maxSpeed = 0;        // km/h, taken from the HUD when the results open
  float raceTimer = 0;       // race clock, running in DRIVE
  float opponentTimer = 0;   // race time of the opponent's finish; 0 while it has not finished
  bool playerVictory = false;

  RaceSequence current() const { return current_; }
  // Logs "New state : <name>", stores the state and runs its callbacks; nothing for the present state.
  void current(RaceSequence state);
  void GoToNext();
  CallbackList<>& EventOf(RaceSequence state);

  // Time gaps.
  // Sizes the three per-interface arrays to the track model's interface count and clears them.
  void InitializeTimeGaps();
  void InitializeTimeGaps(int interfaceCount);
  void ClearTimeGaps();
  // A driver crossed an interface forward in a lap; only counts in DRIVE.
  void PassInterface(bool isPlayer, int interfaceId, int lap = 0);
  // A driver went back over an interface.
  void UnregisterInterface(int interfaceId);
  void DisplayTimeGap();

  void ActivateAllCars(bool activate = true);

  // Pause (the HUD's buttons) and the way out.
  void TogglePause();
  void PauseGame();
  void ResumeGame();
  void ReloadRace();
  void BackToGarage();

  std::string RaceTimerString() const;

  void DisplayChallenge();
  void HideChallenge();
  void CheckTraffic();
  void DisplayResult();
  void CheckControlsChoice();
  void AnalyticsStartRace();
  void AnalyticsEndRace();

  // The active racing HUD (the vehicle package's player canvas), or none.
  static RacingHudDisplay* Hud();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ResetCountdown();
  void ResetEndTimer();
  void ResetRaceTimer();
  bool InterfaceInBounds(int interfaceId) const;
  // car ID + "/" + challenge type + "/" + scene name, or "" without a selected car and challenge.
  static std::string AnalyticsLevelName();

  RaceSequence current_ = RaceSequence::LOAD;
  bool claimedInstance_ = false;
};

}  // namespace game
