#pragma once
// The racing HUD, as far as the race drives it: the challenge title, the three information lines and
// the time-gap line among them, the race clock's label, the pause and one-time control panels, the
// results panel and the displayed speed. Widget references are set by the scene set-up; each optional
// one may be missing. The HUD's own refresh keeps the dashboard (engine speed, speedometer, gear) and,
// during a race, the countdown, the race clock, the damage gauge, the results panel and the reverse
// hint up to date.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/vehicle/VehicleSettings.h"
#include "game/race/RaceSequence.h"

#include <string>
#include <vector>

namespace engine {
class Image;
class RawImage;
class Text;
class VehiclePhysics;
}  // namespace engine

namespace game {
using namespace engine;

class RaceSequenceManager;
class ResultsPanel;
class TopLeftBlockLine;

class RacingHudDisplay : public Component {
 public:
  Ref<RawImage> PhotoFinish;        // the photo-finish picture, shown by the finish camera
  Ref<Object> TachometerParent;     // where the car's rev counter goes
  Ref<Text> DisclaimerText;         // a fixed line of small print; optional
  Ref<Text> ChallengeText;  // challenge title during the countdown
  Ref<Text> TimerLabel;     // the race clock; one of the lines' info after the layout
  // The line that shows the time gap (or the distance); none in a TEST_DRIVE.
  Ref<TopLeftBlockLine> GapTime;
  Ref<TopLeftBlockLine> firstLine;
  Ref<TopLeftBlockLine> secondLine;
  Ref<TopLeftBlockLine> thirdLine;
  Ref<ResultsPanel> resultsPanel;
  Ref<Object> pausePanel;
  Ref<Object> oneTimeControlPanel;  // optional
  Ref<Image> DamageGauge;           // DELIVERY damage gauge; optional
  Ref<Text> RPMLabel;               // engine speed; optional
  Ref<Text> GearLabel;              // optional
  Ref<Text> CountdownLabel;         // the countdown number, then "GO !!"; optional
  Ref<Text> brakeToReverseLabel;    // hint for a car stuck in a forward gear; optional
  Ref<Text> wrongWayLabel;          // shown while the player's car goes against the race; optional
  Ref<Text> damageWarningLabel;     // shown when a DELIVERY car is close to wrecked; optional
  // Speedometer digits: element 0 the ones, element 1 the tens, and so on.
  std::vector<Ref<Text>> KMHLabel;
  // Speed display factor; the displayed speed is only computed while it is above 0.
  float KMHFaking = 0;
  // The displayed speed; read by the top-speed victory rule and by the results.
  float displaySpeed = 0;

  static constexpr float kRefreshInterval = 0.04f;  // seconds of game time between refreshes
  static constexpr float kRoadMultiplier = 1.1f;    // the coast road's speeds read a little higher
  static constexpr float kMilesPerKilometre = 0.62f;
  static constexpr float kGoShownFor = 1.0f;        // seconds "GO !!" stays up once the race is on
  static constexpr float kBlockedSpeed = 5.0f;      // below this a car in a forward gear counts as blocked
  static constexpr float kBlockedBeforeHint = 0.5f;  // seconds blocked before the reverse hint shows

  // The speed shown for a vehicle going `vehicleSpeed` km/h (either way: the dial shows how fast).
  static float DisplaySpeedFor(float vehicleSpeed, float kmhFaking, float roadMultiplier, SpeedUnit units);
  // The text of speedometer digit `place` (0 the ones) for a displayed speed; empty for a leading zero.
  static std::string SpeedDigit(float speed, int place);
  // 1.1 when the selected challenge is driven on a road scene, else 1.
  static float RoadMultiplierFor(const std::string& sceneName);
  // "3250 RPM": the engine speed rounded to whole revolutions.
  static std::string RpmText(float engineRpm);
  // "N" in neutral or while a change is under way, the gear counted from 1 going forward, else "R".
  static std::string GearText(int gearDirection, int gear, bool changingGear);
  // The countdown number: the whole seconds left, rounded up (2.01 reads 3).
  static std::string CountdownText(float countdownTimer);

  float roadMultiplier() const { return roadMultiplier_; }
  // The speed step of the refresh: the displayed speed, its digits and, in a TOP_SPEED, the first line.
  void RefreshSpeed(const VehiclePhysics& vehicle);
  // The dashboard steps of the refresh: engine speed and gear.
  void RefreshEngine(const VehiclePhysics& vehicle);
  // The clock step of the refresh: `TimerLabel` is shown only in DRIVE, where it reads the race clock.
  void RefreshRaceClock(const RaceSequenceManager& sequence);
  // The countdown step: the number while counting down, then "GO !!" for a second once driving.
  void RefreshCountdown(const RaceSequenceManager& sequence);
  // The damage gauge (DELIVERY only) and the results panel (RESULTS only).
  void RefreshPanels(const RaceSequenceManager& sequence);
  // The reverse hint, after a frame of `dt` seconds in race state `state` with the player's car in
  // `gearDirection` (1 forward) at `speed` km/h: shown once the car has been blocked in a forward gear
  // (below 5 km/h, driving, countdown gone) for over half a second in all, hidden and the count
  // restarted as soon as it is not.
  void RefreshReverseHint(RaceSequence state, int gearDirection, float speed, float dt);
  float blockedTime() const { return blockedTime_; }

  // Hides the countdown label.
  void HideCountdown();

  // The audio manager's confirm, back and slide sounds, for the HUD's buttons.
  void ValidSound();
  void BackSound();
  void SlideSound();

  // Lays the information lines out for the selected challenge: titles, first values, which line
  // carries the race clock and which one is the gap line. A TEST_DRIVE keeps the lines as they are.
  void SetChallengeSpecificHUD();

  // The player's HUD: the vehicle package knows it as the active player canvas.
  // Also restarts the refresh and takes the road multiplier of the selected challenge.
  void OnEnable() override;

 private:
  Routine Refresh();

  RoutineHandle refresh_;
  float roadMultiplier_ = 1.0f;
  float blockedTime_ = 0;
  bool hideCountdownPending_ = false;
};

}  // namespace game
