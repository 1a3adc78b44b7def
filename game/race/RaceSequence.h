#pragma once
// The states of one race, in order. A race only ever moves on by one state or goes back to LOAD.
#include <cstdint>
#include <string_view>

namespace game {

enum class RaceSequence : int32_t { LOAD = 0, CHANGETRACK = 1, SPAWN = 2, COUNTDOWN = 3, DRIVE = 4, RESULTS = 5, UNLOAD = 6 };

constexpr int kRaceSequenceCount = 7;

// "LOAD", "CHANGETRACK", ...; "UNKNOWN" for a value outside the enumeration.
std::string_view RaceSequenceName(RaceSequence state);

}  // namespace game
