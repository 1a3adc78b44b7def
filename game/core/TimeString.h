#pragma once
// Every time shown in the game: "{0:0}:{1:00}.{2:00}" with floored minutes, seconds mod 60 and
// hundredths mod 100, each floor taken before the remainder. 83.456 s reads 1:23.45.
#include <string>

namespace game {

std::string TimeString(float seconds);

}  // namespace game
