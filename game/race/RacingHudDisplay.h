#pragma once
// The racing HUD, as far as the race drives it: the challenge title, the three information lines and
// the time-gap line among them, the race clock's label, the pause and one-time control panels, the
// results panel and the displayed speed. Widget references are set by the scene set-up; each optional
// one may be missing. The HUD's own refresh (speed, gear, countdown, clock) is not here yet.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {
using namespace engine;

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
  // The displayed speed in km/h; read by the top-speed victory rule and by the results.
  float displaySpeed = 0;

  // Lays the information lines out for the selected challenge: titles, first values, which line
  // carries the race clock and which one is the gap line. A TEST_DRIVE keeps the lines as they are.
  void SetChallengeSpecificHUD();

  // The player's HUD: the vehicle package knows it as the active player canvas.
  void OnEnable() override;
};

}  // namespace game
