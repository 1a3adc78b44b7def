#pragma once
// The racing HUD, as far as the race drives it: the challenge title, the three information lines and
// the time-gap line among them, the race clock's label, the pause and one-time control panels, the
// results panel and the displayed speed. Widget references are set by the scene set-up; each optional
// one may be missing. The HUD's own refresh keeps the speedometer and the race clock up to date; gear,
// engine speed and countdown are not refreshed yet.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/vehicle/VehicleSettings.h"

#include <string>
#include <vector>

namespace engine {
class Image;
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
  // Speedometer digits: element 0 the ones, element 1 the tens, and so on.
  std::vector<Ref<Text>> KMHLabel;
  // Speed display factor; the displayed speed is only computed while it is above 0.
  float KMHFaking = 0;
  // The displayed speed; read by the top-speed victory rule and by the results.
  float displaySpeed = 0;

  static constexpr float kRefreshInterval = 0.04f;  // seconds of game time between refreshes
  static constexpr float kRoadMultiplier = 1.1f;    // the coast road's speeds read a little higher
  static constexpr float kMilesPerKilometre = 0.62f;

  // The speed shown for a vehicle going `vehicleSpeed` km/h (either way: the dial shows how fast).
  static float DisplaySpeedFor(float vehicleSpeed, float kmhFaking, float roadMultiplier, SpeedUnit units);
  // The text of speedometer digit `place` (0 the ones) for a displayed speed; empty for a leading zero.
  static std::string SpeedDigit(float speed, int place);
  // 1.1 when the selected challenge is driven on a road scene, else 1.
  static float RoadMultiplierFor(const std::string& sceneName);

  float roadMultiplier() const { return roadMultiplier_; }
  // The speed step of the refresh: the displayed speed, its digits and, in a TOP_SPEED, the first line.
  void RefreshSpeed(const VehiclePhysics& vehicle);
  // The clock step of the refresh: `TimerLabel` is shown only in DRIVE, where it reads the race clock.
  void RefreshRaceClock(const RaceSequenceManager& sequence);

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
};

}  // namespace game
