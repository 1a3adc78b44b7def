/*
 * Gives each status its enumerator's spelling as text; a value outside the five, such as a cast
 * integer, gives "UNKNOWN".
 */
#include "engine/ar/TrackableStatus.h"

namespace engine::ar {

std::string_view ToString(TrackableStatus status) {
  switch (status) {
    case TrackableStatus::NO_POSE: return "NO_POSE";
    case TrackableStatus::LIMITED: return "LIMITED";
    case TrackableStatus::DETECTED: return "DETECTED";
    case TrackableStatus::TRACKED: return "TRACKED";
    case TrackableStatus::EXTENDED_TRACKED: return "EXTENDED_TRACKED";
  }
  return "UNKNOWN";
}

}  // namespace engine::ar
