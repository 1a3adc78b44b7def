#pragma once
// The widths of the garage's progress bars, in layout units of a bar 100 units long.
#include <cstdint>

namespace game {

// Owned cars of all garage slots (floating point); 0 without slots.
float OwnedCarsGaugeWidth(int ownedCars, int slots);
// Unlocked colours of the 15 that fill the bar (floating point).
float ColorsGaugeWidth(int unlockedColors);
inline constexpr int kColorsFillingTheBar = 15;
// Completed challenges of all, in whole units (integer division); 0 when there are none.
int32_t ChallengesGaugeWidth(int32_t completed, int32_t total);

}  // namespace game
