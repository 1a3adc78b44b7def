#pragma once
// Times as the player reads them, for the loading screen's best score.
#include <string>

namespace game {

class MathUtils {
 public:
  MathUtils() = delete;

  // Seconds as "m:ss.hh", or "h:mm:ss.hh" beyond an hour; hundredths are truncated, not rounded.
  static std::string FloatToTimeString(float value);
};

}  // namespace game
