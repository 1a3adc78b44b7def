/*
 * Scales counts to bar lengths out of 100 without clamping, so 18 unlocked colours give 120.
 */
#include "game/garage/GarageProgress.h"

namespace game {

float OwnedCarsGaugeWidth(int ownedCars, int slots) {
  return slots > 0 ? static_cast<float>(ownedCars) * 100.0f / static_cast<float>(slots) : 0.0f;
}

float ColorsGaugeWidth(int unlockedColors) {
  return static_cast<float>(unlockedColors * 100) / static_cast<float>(kColorsFillingTheBar);
}

// Multiplying before dividing keeps the fraction: 2 of 3 gives 66, not 0.
int32_t ChallengesGaugeWidth(int32_t completed, int32_t total) { return total > 0 ? completed * 100 / total : 0; }

}  // namespace game
