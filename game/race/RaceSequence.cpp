/*
 * Gives each race state a fixed text for log lines; the switch has no default, so a number outside
 * the enumeration drops through to "UNKNOWN".
 */
#include "game/race/RaceSequence.h"

namespace game {

std::string_view RaceSequenceName(RaceSequence state) {
  switch (state) {
    case RaceSequence::LOAD: return "LOAD";
    case RaceSequence::CHANGETRACK: return "CHANGETRACK";
    case RaceSequence::SPAWN: return "SPAWN";
    case RaceSequence::COUNTDOWN: return "COUNTDOWN";
    case RaceSequence::DRIVE: return "DRIVE";
    case RaceSequence::RESULTS: return "RESULTS";
    case RaceSequence::UNLOAD: return "UNLOAD";
  }
  return "UNKNOWN";
}

}  // namespace game
