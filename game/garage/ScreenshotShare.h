#pragma once
// The share sheet with a picture of the screen as it is now, the default text and link
// (loc("Sharesheet.DefaultText"), loc("Sharesheet.DefaultURL")) and every share option offered; used by
// the garage and the leaderboard screen after the fader's silent flash has faded.
#include "engine/services/ShareSheet.h"

#include <functional>

namespace game {

void ShareScreenshot(std::function<void(engine::ShareResult)> finished);

}  // namespace game
