#pragma once
// Records the player's run for a later ghost. Declared here so the race launch can add it to the
// player's car in a TIME_ATTACK; the recording itself comes with the ghosts.
#include "engine/core/Component.h"

namespace game {

class GhostRecorder : public engine::Component {};

}  // namespace game
