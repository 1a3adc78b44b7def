#pragma once
// The time texts of a race: the race clock, the live gap line and the gap of the results panel.
#include <string>

namespace game {

// The race clock: the usual time string ("0:59.99") up to an hour, then with hours ("1:02:05.50").
std::string RaceTimerText(float raceTimer);

// The live gap line: "+ " when the player is behind (gap > 0), else "- ", then the magnitude as
// whole seconds and hundredths ("+ 1.50", "- 0.00").
std::string TimeGapText(float gap);

// The results panel's gap: two-digit seconds and hundredths of a magnitude ("05.00", "12.34").
std::string ResultGapText(float magnitude);

}  // namespace game
